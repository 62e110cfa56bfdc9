// SPDX-License-Identifier: MIT
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/outputs/result_writers.h"

namespace heatclust::cli {
namespace {

// Keys stay in the order written, which reads better than sorted.
using json = nlohmann::ordered_json;

// How the dimension was clustered, in the words of the request.
json HowJson(const ClusteringRequest& request, const DimensionRequest& d,
             const std::string& given) {
  // Only a tree built here from the table has a metric to name; precomputed dissimilarities and a
  // given tree get fixed words instead. With d.tree false, metric and method are null and
  // optimal_order is false even if the request asked for it.
  const bool measured = d.tree && d.distances_path.empty() && given.empty();
  return {{"metric", !d.tree          ? json(nullptr)
                     : !given.empty() ? json("given tree")
                     : measured       ? json(d.metric_name)
                                      : json("precomputed")},
          {"method", d.tree && given.empty() ? json(request.method_name) : json(nullptr)},
          {"given_tree", given.empty() ? json(nullptr) : json(given)},
          {"independent", request.independent},
          {"tree", d.tree},
          {"optimal_order", d.tree && request.optimal_order}};
}

// Takes `how` by value and adds the tree's results to that copy, so the caller's keys come first
// in the output and the tree's follow. BlocksJson passes an empty object to get the tree alone.
json HierarchyJson(const Hierarchy& h, const std::vector<std::string>& labels, json how) {
  json merge = json::array();
  for (int t = 0; t < h.merges(); ++t) {
    // Two numbers in braces become a two-element array, so merge holds one [first, second] pair
    // per merge, in step with the height array.
    merge.push_back({h.first[static_cast<std::size_t>(t)], h.second[static_cast<std::size_t>(t)]});
  }
  json cut = {{"height", h.cut}, {"clusters", h.clusters}};
  // The key is left out, not written as 0, when no positive count was requested.
  if (h.requested_clusters > 0) cut["requested_clusters"] = h.requested_clusters;
  how.update(json{{"labels", labels},
                  {"merge", merge},
                  {"height", h.height},
                  {"order", h.order},
                  {"cut", cut},
                  {"membership", h.membership}});
  return how;
}

// A split dimension's groups, each with its own tree over its own leaves
// (numbered 1.. within the block; `leaves` maps them to the dimension's).
json BlocksJson(const std::vector<Block>& blocks, const std::vector<std::string>& names) {
  json list = json::array();
  for (const Block& block : blocks) {
    std::vector<std::string> labels;
    // Leaves count from 1 and names from 0: a block with leaves {4, 2} gets names[3] and names[1]
    // as its labels 1 and 2.
    for (const int leaf : block.leaves) labels.push_back(names[static_cast<std::size_t>(leaf - 1)]);
    json entry = HierarchyJson(block.tree, labels, json::object());
    entry["name"] = block.name;
    entry["leaves"] = block.leaves;
    list.push_back(entry);
  }
  return list;
}

}  // namespace

void WriteJson(std::ostream& out, const Table& table, const Clustering& clustering,
               const ClusteringRequest& request, const std::string& input) {
  json merges = json::array();
  // The clustering's merge vectors run in parallel, one entry per merge; dimension 0 is a row
  // merge and any other value is written as a column merge.
  for (std::size_t t = 0; t < clustering.dimension.size(); ++t) {
    merges.push_back({{"dimension", clustering.dimension[t] == 0 ? "row" : "column"},
                      {"members", {clustering.merge_first[t], clustering.merge_second[t]}},
                      {"height", clustering.height[t]},
                      {"distance", clustering.distance[t]}});
  }
  json imputed = json::array();
  if (request.impute_row_mean) {
    // The value is read from the table as it stands now, so imputation must already have filled
    // these cells. Row and column are shifted to count from 1: cell (0, 2) is listed as row 1,
    // column 3.
    for (const Cell& cell : table.missing) {
      imputed.push_back({{"row", cell.row + 1},
                         {"column", cell.column + 1},
                         {"line", cell.line},
                         {"value", table.at(cell.row, cell.column)}});
    }
  }
  // Imputation is tested first, so a request that is both imputed and independent reports
  // "row-mean", not "pairwise".
  const char* policy = request.impute_row_mean ? "row-mean"
                       : request.independent   ? "pairwise"
                                               : "refuse";
  json document = {{"input", input == "-" ? "<stdin>" : input},
                   {"rows", table.rows},
                   {"columns", table.cols},
                   {"method", request.method_name},
                   {"scale", ScalingName(request.scaling)},
                   {"clustering", ClusteringName(request)},
                   {"independent", request.independent},
                   {"tree_heights", HeightsName(request.heights)},
                   {"missing", {{"policy", policy}, {"imputed", imputed}}}};
  // One merge sequence exists only when both dimensions are clustered together.
  if (!request.independent) document["merges"] = merges;
  document["row_tree"] = HierarchyJson(clustering.rows, table.row_names,
                                       HowJson(request, request.row, request.row_tree_path));
  document["column_tree"] = HierarchyJson(clustering.cols, table.col_names,
                                          HowJson(request, request.col, request.col_tree_path));
  // Blocks go in after both trees are assigned, since assigning a tree replaces its whole value
  // and would drop them. An unsplit dimension has no "blocks" key.
  if (!clustering.row_blocks.empty()) {
    document["row_tree"]["blocks"] = BlocksJson(clustering.row_blocks, table.row_names);
  }
  if (!clustering.col_blocks.empty()) {
    document["column_tree"]["blocks"] = BlocksJson(clustering.col_blocks, table.col_names);
  }
  // Labels come from the file and need not be UTF-8; replace what is not.
  out << document.dump(1, ' ', false, json::error_handler_t::replace) << '\n';
}

}  // namespace heatclust::cli
