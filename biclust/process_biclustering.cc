// SPDX-License-Identifier: MIT
// The plain-named entries of the row clustering.
#include <cstddef>
#include <vector>

#include "agglomerative/extract.h"
#include "biclust/biclust.h"
#include "biclust/internal/biclust_fast.h"
#include "interface/heatclust.h"
#include "interface/internal/entry_guard.h"
#include "views/matrix2d.h"

namespace {

// The clustering only reads the matrix; the view type is shared with the
// entries that write through it.
R::Matrix2D<double> ReadOnlyView(const int* dims, const double* data) {
  return R::Matrix2D<double>{const_cast<double*>(data), dims[0], dims[1] < 0 ? 0 : dims[1]};
}

}  // namespace

extern "C" void ProcessBiClustering(const int* dims, const double* data) {
  const R::Matrix2D<double> matrix = ReadOnlyView(dims, data);
  heatclust::RunEntry([&] {
    BiClust biclust;
    biclust.process(matrix);
  });
}

extern "C" void ProcessBiClusteringTree(const int* dims, const double* data, int* merge,
                                        double* height, int* order) {
  const R::Matrix2D<double> matrix = ReadOnlyView(dims, data);
  const int rows = matrix.rows;
  if (rows < 1) return;
  heatclust::RunEntry([&] {
    // Everything is computed before the first output is written, so a run
    // out of memory leaves the host's buffers as they were.
    const std::vector<heatclust::BiClustMerge> merges = heatclust::BiClustFastMerges(matrix);
    const auto count = static_cast<std::size_t>(rows);
    std::vector<Link> links(count, Link{0, 0});
    std::vector<int> stack;
    stack.reserve(count + 1);
    for (std::size_t t = 0; t < merges.size(); ++t) {
      links[t + 1] = Link{merges[t].first, merges[t].second};
    }

    const std::size_t made = merges.size();
    for (std::size_t t = 0; t < made; ++t) {
      merge[t] = merges[t].first;
      merge[made + t] = merges[t].second;
      height[t] = merges[t].distance;
    }
    if (rows == 1) {
      order[0] = 1;
    } else {
      heatclust::ExtractWithStack(links.data(), order, rows - 1, stack);
    }
  });
}
