// SPDX-License-Identifier: MIT
#include "cli/clustering/split_clustering.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace heatclust::cli {
namespace {

std::size_t At(int k) { return static_cast<std::size_t>(k); }

// The table's items of one group (0-based positions) with every item of
// the other dimension.
Table GroupTable(const Table& table, bool rows, const std::vector<int>& items) {
  Table group;
  const int count = static_cast<int>(items.size());
  group.rows = rows ? count : table.rows;
  group.cols = rows ? table.cols : count;
  group.values.reserve(At(group.rows) * At(group.cols));
  for (int j = 0; j < group.cols; ++j) {
    for (int i = 0; i < group.rows; ++i) {
      group.values.push_back(rows ? table.at(items[At(i)], j) : table.at(i, items[At(j)]));
    }
  }
  group.row_names = table.row_names;
  group.col_names = table.col_names;
  std::vector<std::string>& names = rows ? group.row_names : group.col_names;
  const std::vector<std::string>& all = rows ? table.row_names : table.col_names;
  names.clear();
  for (const int item : items) names.push_back(all[At(item)]);
  return group;
}

// A block of one item: no merges, one cluster.
Hierarchy SingleLeaf() {
  Hierarchy h;
  h.leaves = 1;
  h.order = {1};
  h.limits = {1.0};
  h.membership = {1};
  h.clusters = 1;
  return h;
}

Hierarchy GroupTree(const Table& table, const Options& options, bool rows,
                    const std::vector<int>& items) {
  if (items.size() == 1) return SingleLeaf();
  Options group = options;
  // The other dimension is the whole table's, clustered once.
  (rows ? group.col : group.row).tree = false;
  Cut& cut = rows ? group.row_cut : group.col_cut;
  if (!cut.given) cut = Cut{std::nullopt, 1, false};
  if (cut.clusters && cut.given && *cut.clusters > static_cast<int>(items.size())) {
    cut.clusters = static_cast<int>(items.size());
  }
  Clustering clustering = ClusterTable(GroupTable(table, rows, items), group);
  return std::move(rows ? clustering.rows : clustering.cols);
}

}  // namespace

Options WithoutSplitTrees(const Options& options, const SplitRequest& rows,
                          const SplitRequest& cols) {
  Options whole = options;
  if (rows.asked()) whole.row.tree = false;
  if (cols.asked()) whole.col.tree = false;
  return whole;
}

void ClusterSplit(const Table& table, const Options& options, bool rows, const SplitRequest& split,
                  Clustering& clustering) {
  std::vector<std::vector<int>> items(split.groups.size());
  for (std::size_t k = 0; k < split.group_of.size(); ++k) {
    items[At(split.group_of[k])].push_back(static_cast<int>(k));
  }
  std::vector<Block>& blocks = rows ? clustering.row_blocks : clustering.col_blocks;
  Hierarchy& whole = rows ? clustering.rows : clustering.cols;
  const int leaves = whole.leaves;
  whole = Hierarchy{};
  whole.leaves = leaves;
  whole.membership.assign(At(leaves), 0);
  blocks.clear();
  for (std::size_t g = 0; g < items.size(); ++g) {
    if (items[g].empty()) continue;
    Block block;
    block.name = split.groups[g];
    for (const int item : items[g]) block.leaves.push_back(item + 1);
    block.tree = GroupTree(table, options, rows, items[g]);
    block.first_slot = static_cast<int>(whole.order.size());
    block.first_cluster = whole.clusters;
    for (std::size_t slot = 0; slot < block.leaves.size(); ++slot) {
      const int own = block.tree.order[slot];
      const int leaf = block.leaves[At(own - 1)];
      whole.order.push_back(leaf);
      whole.limits.push_back(block.tree.limits[slot]);
      whole.membership[At(leaf - 1)] = block.first_cluster + block.tree.membership[At(own - 1)];
    }
    whole.clusters += block.tree.clusters;
    blocks.push_back(std::move(block));
  }
}

}  // namespace heatclust::cli
