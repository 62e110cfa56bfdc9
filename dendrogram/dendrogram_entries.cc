// The plain-named entries that draw the dendrogram of the columns and of
// the rows of a clustering.
#include <limits>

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
    // One view type serves the buffers the dendrogram reads and those it
    // writes; it never writes through these first three.
    const R::Matrix2D<double> mergeView{const_cast<double*>(merge), m, 2};
    const R::Vector<double> heightView{const_cast<double*>(height), m};
    const R::Vector<int> orderView{const_cast<int*>(leaf_order), m + 1};
    R::Matrix2D<double> lineView{lines, m, 16};
    R::Vector<double> limitView{limits, m + 1};
    Orientation dendrogram(mergeView, heightView, orderView, lineView, limitView);
    dendrogram.init();
    dendrogram.process(*cut);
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
