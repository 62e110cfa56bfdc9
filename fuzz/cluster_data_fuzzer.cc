// SPDX-License-Identifier: MIT
// ClusterData on buffers of exactly their documented sizes, with arbitrary
// reals, counts, metric and linkage codes and thread counts. The matrix
// must be left alone; what the entry refuses it must leave untouched; what
// it runs must be a tree over every row, the same bits for every thread
// count and for a team of up to 8 below the entry, and for single linkage
// the heights of the clustering of the stored dissimilarities, bit for bit.
#include <cstdint>
#include <cstring>
#include <vector>

#include "agglomerative/cluster_data.h"
#include "agglomerative/internal/data_centroid_linkage.h"
#include "agglomerative/internal/data_single_linkage.h"
#include "fuzz/fuzz_input.h"
#include "interface/heatclust.h"

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

namespace {

struct Tree {
  explicit Tree(int n)
      : merge(2 * static_cast<size_t>(n > 1 ? n - 1 : 0), -9),
        height(static_cast<size_t>(n > 1 ? n - 1 : 0), -9.0),
        order(static_cast<size_t>(n > 0 ? n : 0), -9) {}
  bool Same(const Tree& o) const {
    return merge == o.merge && order == o.order &&
           (height.empty() || std::memcmp(height.data(), o.height.data(), height.size() * 8) == 0);
  }
  bool Untouched() const { return Same(Tree(static_cast<int>(order.size()))); }
  std::vector<int> merge;
  std::vector<double> height;
  std::vector<int> order;
};

// Every member number names a leaf or an earlier merge, each used once.
bool IsTree(const Tree& t, int n) {
  std::vector<char> used(2 * static_cast<size_t>(n), 0);
  for (int r = 0; r < n - 1; ++r) {
    for (const int id : {t.merge[r], t.merge[n - 1 + r]}) {
      const int slot = id < 0 ? -id - 1 : n + id - 1;
      if (id == 0 || id < -n || id > r || used[slot] != 0) return false;
      used[slot] = 1;
    }
  }
  std::vector<char> seen(static_cast<size_t>(n), 0);
  for (const int leaf : t.order) {
    if (leaf < 1 || leaf > n || seen[leaf - 1] != 0) return false;
    seen[leaf - 1] = 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzInput in(bytes, size);
  const int rows = in.Count(0, 34) - 1;
  const int cols = in.Count(0, 8) - 1;
  const int metric = in.Count(0, 9) - 1;
  const int linkage = in.Count(0, 9);
  const int threads = in.Count(2, 5);
  const size_t r = static_cast<size_t>(rows > 0 ? rows : 0);
  const size_t c = static_cast<size_t>(cols > 0 ? cols : 0);
  std::vector<double> data(r * c);
  for (double& x : data) x = in.Real();
  const std::vector<double> original = data;
  const int dims[2] = {rows, cols};
  const int single = 1;
  Tree one(rows), many(rows);
  ClusterData(dims, data.data(), &metric, &linkage, one.merge.data(), one.height.data(),
              one.order.data(), &single);
  ClusterData(dims, data.data(), &metric, &linkage, many.merge.data(), many.height.data(),
              many.order.data(), &threads);
  Require(data.empty() || std::memcmp(data.data(), original.data(), data.size() * 8) == 0,
          "the matrix is only read");
  Require(one.Same(many), "every thread count gives the same bits");
  if (one.Untouched()) {
    Require(rows < 1 || !ClusterDataRuns(metric, linkage) || linkage != 2,
            "single linkage runs on any data");
    return 0;
  }
  Require(rows >= 1 && ClusterDataRuns(metric, linkage), "only what runs writes");
  Require(IsTree(one, rows), "the merges form a tree over every row");
  if (rows < 2) return 0;
  Tree team(rows);
  const int members = in.Count(1, 8);
  if (linkage == 2) {
    heatclust::SingleLinkageFromData(rows, static_cast<int>(c), data.data(), metric,
                                     team.merge.data(), team.height.data(), team.order.data(),
                                     members);
    std::vector<double> d(r * (r - 1) / 2);
    RowDistances(dims, data.data(), &metric, d.data(), &single);
    Tree stored(rows);
    ClusterDistances(&rows, &linkage, d.data(), stored.merge.data(), stored.height.data(),
                     stored.order.data(), &single);
    Require(std::memcmp(stored.height.data(), one.height.data(), one.height.size() * 8) == 0,
            "single linkage has the stored clustering's heights");
  } else {
    heatclust::CentroidLinkageFromData(rows, static_cast<int>(c), data.data(), linkage,
                                       team.merge.data(), team.height.data(), team.order.data(),
                                       members);
  }
  Require(team.Same(one), "a team of threads gives the same bits");
  return 0;
}
