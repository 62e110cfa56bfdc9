// SPDX-License-Identifier: MIT
#include "cli/clustering/split_clustering.h"

#include <cstddef>
#include <optional>
#include <string>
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
  // Values go in column by column, the row index running fastest. Row items {4, 1} of a two-column
  // table give cells (4,0), (1,0), (4,1), (1,1).
  group.values.reserve(At(group.rows) * At(group.cols));
  for (int j = 0; j < group.cols; ++j) {
    for (int i = 0; i < group.rows; ++i) {
      group.values.push_back(rows ? table.at(items[At(i)], j) : table.at(i, items[At(j)]));
    }
  }
  group.row_names = table.row_names;
  group.col_names = table.col_names;
  // The names follow the order of `items`, as the values do, so that position k of the group is
  // items[k] of the table in both.
  std::vector<std::string>& names = rows ? group.row_names : group.col_names;
  const std::vector<std::string>& all = rows ? table.row_names : table.col_names;
  names.clear();
  for (const int item : items) names.push_back(all[At(item)]);
  return group;
}

// A block of one item: no merges, one cluster.
Hierarchy SingleLeaf() {
  // Order, limits and membership each need their one entry, because ClusterSplit reads all three
  // for every slot of a block.
  Hierarchy h;
  h.leaves = 1;
  h.order = {1};
  h.limits = {1.0};
  h.membership = {1};
  h.clusters = 1;
  return h;
}

Hierarchy GroupTree(const Table& table, const ClusteringRequest& request, bool rows,
                    const std::vector<int>& items) {
  if (items.size() == 1) return SingleLeaf();
  ClusteringRequest group = request;
  // The splits index items by their positions in the whole table, which mean nothing in the
  // group's smaller one.
  group.row_split = SplitRequest{};
  group.col_split = SplitRequest{};
  // The other dimension is the whole table's, clustered once.
  (rows ? group.col : group.row).tree = false;
  Cut& cut = rows ? group.row_cut : group.col_cut;
  if (!cut.given) cut = Cut{std::nullopt, 1, false};
  // Asking for 5 clusters gives a block of 3 items 3. `group` is a copy, so the larger blocks
  // still get the 5 asked for.
  if (cut.clusters && cut.given && *cut.clusters > static_cast<int>(items.size())) {
    cut.clusters = static_cast<int>(items.size());
  }
  Clustering clustering = ClusterTable(GroupTable(table, rows, items), group);
  return std::move(rows ? clustering.rows : clustering.cols);
}

void ClusterSplit(const Table& table, const ClusteringRequest& request, bool rows,
                  Clustering& clustering) {
  const SplitRequest& split = rows ? request.row_split : request.col_split;
  // Items are visited in ascending position, so each group lists its own in input order.
  std::vector<std::vector<int>> items(split.groups.size());
  for (std::size_t k = 0; k < split.group_of.size(); ++k) {
    items[At(split.group_of[k])].push_back(static_cast<int>(k));
  }
  std::vector<Block>& blocks = rows ? clustering.row_blocks : clustering.col_blocks;
  Hierarchy& whole = rows ? clustering.rows : clustering.cols;
  const int leaves = whole.leaves;
  // Drops the input-order result but keeps the leaf count. Order and limits then grow slot by
  // slot, while membership is written by leaf and must have its full size first.
  whole = Hierarchy{};
  whole.leaves = leaves;
  whole.membership.assign(At(leaves), 0);
  blocks.clear();
  for (std::size_t g = 0; g < items.size(); ++g) {
    // A group without items makes no block and uses up no cluster number.
    if (items[g].empty()) continue;
    Block block;
    block.name = split.groups[g];
    for (const int item : items[g]) block.leaves.push_back(item + 1);
    block.tree = GroupTree(table, request, rows, items[g]);
    block.first_slot = static_cast<int>(whole.order.size());
    block.first_cluster = whole.clusters;
    for (std::size_t slot = 0; slot < block.leaves.size(); ++slot) {
      // `own` is a leaf number within the block, and block.leaves turns it into one of the whole
      // dimension. For items {2, 5, 7} the leaves are {3, 6, 8}, so own 2 is leaf 6. If two
      // clusters came before, its cluster 1 becomes 3.
      const int own = block.tree.order[slot];
      const int leaf = block.leaves[At(own - 1)];
      whole.order.push_back(leaf);
      whole.limits.push_back(block.tree.limits[slot]);
      whole.membership[At(leaf - 1)] = block.first_cluster + block.tree.membership[At(own - 1)];
    }
    // Added after the slots are written, so the next block's clusters are numbered on from this
    // one's.
    whole.clusters += block.tree.clusters;
    blocks.push_back(std::move(block));
  }
}

}  // namespace

Clustering ClusterSplitTable(const Table& table, const ClusteringRequest& request) {
  if (!request.row_split.asked() && !request.col_split.asked()) {
    return ClusterTable(table, request);
  }
  // A split dimension is left in input order in the whole table's
  // clustering; its blocks replace it after.
  ClusteringRequest whole = request;
  if (request.row_split.asked()) whole.row.tree = false;
  if (request.col_split.asked()) whole.col.tree = false;
  Clustering clustering = ClusterTable(table, whole);
  // Gets `request` and not `whole`: in `whole` the split dimension's tree is switched off, and
  // GroupTree would pass that on to every block.
  if (request.row_split.asked()) ClusterSplit(table, request, true, clustering);
  if (request.col_split.asked()) ClusterSplit(table, request, false, clustering);
  return clustering;
}

}  // namespace heatclust::cli
