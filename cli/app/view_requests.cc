// SPDX-License-Identifier: MIT
#include "cli/app/view_requests.h"

namespace heatclust::cli {
namespace {

// How one dimension was measured when each is clustered on its own.
std::string Measure(const DimensionOptions& d, const std::string& tree_path, const char* what) {
  if (!d.tree) return std::string(what) + " in input order";
  if (!tree_path.empty()) return std::string(what) + " by the given tree";
  return std::string(what) + " by " +
         (d.distances_path.empty() ? d.metric_name : std::string("given dissimilarities"));
}

// The input's file name without its folders: the folders are the user's
// scratch layout, not what the picture shows.
std::string FileName(const std::string& path) {
  if (path == "-") return "standard input";
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return name.empty() ? path : name;
}

std::string DefaultTitle(const Options& options, const Table& table) {
  std::string title = FileName(options.input);
  title += ": " + std::to_string(table.rows) + " rows x " + std::to_string(table.cols) +
           " columns, " + options.method_name + " linkage";
  if (options.independent) {
    title += ", " + Measure(options.row, options.row_tree_path, "rows") + ", " +
             Measure(options.col, options.col_tree_path, "columns");
  }
  if (options.optimal_order) title += ", optimal leaf order";
  if (options.scaling != Scaling::kNone) {
    title += std::string(", scaled by ") + ScalingName(options.scaling);
  }
  return title;
}

}  // namespace

ViewRequests ViewRequestsFrom(const Options& options, const Table& table) {
  ViewRequests requests;
  requests.title = options.title ? *options.title : DefaultTitle(options, table);
  requests.layout.legend = options.legend;
  requests.layout.column_labels = options.col_label_angle;
  return requests;
}

}  // namespace heatclust::cli
