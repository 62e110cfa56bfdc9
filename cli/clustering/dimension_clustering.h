// SPDX-License-Identifier: MIT
// One dimension of a table clustered on its own, through RowDistances,
// ClusterDistances and OptimalLeafOrder, as R's dist and hclust do it.
#ifndef HEATCLUST_CLI_CLUSTERING_DIMENSION_CLUSTERING_H_
#define HEATCLUST_CLI_CLUSTERING_DIMENSION_CLUSTERING_H_

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "cli/app/options.h"
#include "cli/base/table.h"
#include "cli/clustering/clustering.h"

namespace heatclust::cli {

// An allocator that leaves new doubles unwritten: a dimension's condensed
// dissimilarities run to gigabytes, and writing them once before the entry
// writes them again costs about as much as half the clustering.
template <class T>
struct UnwrittenAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnwrittenAllocator<U>;
  };
  UnwrittenAllocator() = default;
  template <class U>
  explicit UnwrittenAllocator(const UnwrittenAllocator<U>&) {}
  template <class U>
  void construct(U* at) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

// Condensed dissimilarities, in RowDistances' order.
using Distances = std::vector<double, UnwrittenAllocator<double>>;

// Whether `order` holds each of 1..size once: the entries leave their
// outputs as they were when their working memory cannot be had.
bool IsPermutation(const std::vector<int>& order);

// The table's columns as the rows of a column-major matrix.
std::vector<double> Transposed(const Table& table);

// The condensed dissimilarities between the rows of `table` (`rows`) or its
// columns: read from the dimension's file, or measured by its metric with
// missing values skipped pair by pair.
Distances DimensionDistances(const Table& table, bool rows, const DimensionOptions& d, int threads);

// The tree of one dimension from its dissimilarities, which it uses as
// working memory; leaves `order` in the tree's own leaf order. Throws
// InputError when a merge has no finite height (items with no defined
// dissimilarity to the rest).
void ClusterDimension(Hierarchy& h, Distances& distances, const Options& options, const char* what);

// The tree of a clustering entry's merge ((leaves - 1) x 2) and height,
// with `h.order` as the entry left it: std::bad_alloc when the entry wrote
// no order (its memory could not be had), and ClusterDimension's
// InputError for merges with no finite height.
void TakeTree(Hierarchy& h, const std::vector<int>& merge, const std::vector<double>& height,
              const char* what);

// Replaces the tree's leaf order by the optimal one for `distances`.
void OrderOptimally(Hierarchy& h, const Distances& distances);

// A dimension kept in input order: no merges, one cluster.
void KeepInputOrder(Hierarchy& h);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_CLUSTERING_DIMENSION_CLUSTERING_H_
