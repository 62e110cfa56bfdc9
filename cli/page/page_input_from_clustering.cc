#include "cli/page/page_input_from_clustering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace heatclust::cli {
namespace {

PageTree TreeOf(const Hierarchy& h, const std::vector<std::string>& names) {
  PageTree tree;
  tree.labels.reserve(h.order.size());
  for (const int leaf : h.order) tree.labels.push_back(names[static_cast<std::size_t>(leaf - 1)]);
  tree.first = h.first;
  tree.second = h.second;
  tree.height = h.height;
  tree.order = h.order;
  tree.cut = h.cut;
  tree.requested_clusters = h.requested_clusters;
  return tree;
}

std::vector<ColourStop> DivergingScale(const Table& table, Scaling scaling) {
  const auto [low, high] = std::minmax_element(table.values.begin(), table.values.end());
  double centre = 0;
  double half = std::max(std::fabs(*low), std::fabs(*high));
  if (scaling == Scaling::kNone) {
    centre = *low + (*high - *low) / 2;
    half = (*high - *low) / 2;
  }
  if (!(half > 0) || !std::isfinite(half)) half = 1;
  return {{centre - half, 0.13, 0.40, 0.67},
          {centre, 0.97, 0.97, 0.97},
          {centre + half, 0.70, 0.09, 0.17}};
}

}  // namespace

PageInput PageInputFromClustering(const Table& table, const Clustering& clustering,
                                  const Options& options, const std::string& title,
                                  const std::vector<std::string>& notes) {
  PageInput input;
  input.title = title;
  input.notes = notes;
  input.rows = table.rows;
  input.cols = table.cols;
  input.method = options.method_name;
  input.row_tree = TreeOf(clustering.rows, table.row_names);
  input.col_tree = TreeOf(clustering.cols, table.col_names);
  input.values.reserve(table.values.size());
  for (const int column : clustering.cols.order) {
    for (const int row : clustering.rows.order)
      input.values.push_back(table.at(row - 1, column - 1));
  }
  input.scale_title = options.scaling == Scaling::kNone
                          ? std::string("value")
                          : std::string("z-score by ") + ScalingName(options.scaling);
  input.scale = DivergingScale(table, options.scaling);
  return input;
}

}  // namespace heatclust::cli
