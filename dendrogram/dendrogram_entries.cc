// SPDX-License-Identifier: MIT
// The plain-named entries that draw the dendrogram of the columns and of
// the rows of a clustering.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "dendrogram/column_dendrogram.h"
#include "dendrogram/row_dendrogram.h"
#include "interface/heatclust.h"
#include "interface/internal/entry_guard.h"

namespace {

template <class Orientation>
void RunDendrogram(const int* merges, const double* merge, const double* height,
                   const int* leaf_order, const double* cut, double* lines, double* limits) {
  const int m = *merges;
  // With no merge there is nothing to draw, and with m = INT_MAX the leaf
  // count m + 1 has no 32-bit size; nothing can be reported, so neither
  // call writes anything.
  if (m <= 0 || m == std::numeric_limits<int>::max()) return;
  heatclust::RunEntry([&] {
    // The drawing is made in buffers of its own and copied out whole, so
    // running out of memory at any point leaves the host's lines and
    // limits as they were. Every element of both is written by init and
    // process, so nothing of the host's is needed in them.
    const std::size_t records = static_cast<std::size_t>(m);
    std::vector<double> lineScratch(16 * records);
    std::vector<double> limitScratch(records + 1);
    // One view type serves the buffers the dendrogram reads and those it
    // writes; it never writes through these first three.
    const R::Matrix2D<double> mergeView{const_cast<double*>(merge), m, 2};
    const R::Vector<double> heightView{const_cast<double*>(height), m};
    const R::Vector<int> orderView{const_cast<int*>(leaf_order), m + 1};
    R::Matrix2D<double> lineView{lineScratch.data(), m, 16};
    R::Vector<double> limitView{limitScratch.data(), m + 1};
    {
      Orientation dendrogram(mergeView, heightView, orderView, lineView, limitView);
      dendrogram.init();
      dendrogram.process(*cut);
    }
    std::copy(lineScratch.begin(), lineScratch.end(), lines);
    std::copy(limitScratch.begin(), limitScratch.end(), limits);
  });
}

}  // namespace

extern "C" void ProcessColDendrogram(const int* merges, const double* merge, const double* height,
                                     const int* leaf_order, const double* cut, double* lines,
                                     double* limits) {
  RunDendrogram<ColumnDendrogram>(merges, merge, height, leaf_order, cut, lines, limits);
}

extern "C" void ProcessRightSideDendrogram(const int* merges, const double* merge,
                                           const double* height, const int* leaf_order,
                                           const double* cut, double* lines, double* limits) {
  RunDendrogram<RowDendrogram>(merges, merge, height, leaf_order, cut, lines, limits);
}
