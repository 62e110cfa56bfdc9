// The plain-named entries that draw the dendrogram of the columns and of
// the rows of a clustering.
#include <limits>

#include "dendrogram/column_dendrogram.h"
#include "dendrogram/row_dendrogram.h"
#include "interface/entry_guard.h"
#include "interface/heatclust.h"

namespace {

template <class Orientation>
void RunDendrogram(const int* merges, const double* mergeMatrix, const double* heights,
                   const int* leafOrder, const double* cut, double* lines, double* limits) {
  const int m = *merges;
  // With no merge there is nothing to draw, and with m = INT_MAX the leaf
  // count m + 1 has no 32-bit size; nothing can be reported, so neither
  // call writes anything.
  if (m <= 0 || m == std::numeric_limits<int>::max()) return;
  heatclust::RunEntry([&] {
    // The dendrogram only reads its first three views; they are not const
    // because the views are shared with the buffers it writes.
    const R::Matrix2D<double> mergeView{const_cast<double*>(mergeMatrix), m, 2};
    const R::Vector<double> heightView{const_cast<double*>(heights), m};
    const R::Vector<int> orderView{const_cast<int*>(leafOrder), m + 1};
    R::Matrix2D<double> lineView{lines, m, 16};
    R::Vector<double> limitView{limits, m + 1};
    Orientation dendrogram(mergeView, heightView, orderView, lineView, limitView);
    dendrogram.init();
    dendrogram.process(*cut);
  });
}

}  // namespace

extern "C" void ProcessColDendrogram(const int* merges, const double* mergeMatrix,
                                     const double* heights, const int* leafOrder, const double* cut,
                                     double* lines, double* limits) {
  RunDendrogram<ColumnDendrogram>(merges, mergeMatrix, heights, leafOrder, cut, lines, limits);
}

extern "C" void ProcessRightSideDendrogram(const int* merges, const double* mergeMatrix,
                                           const double* heights, const int* leafOrder,
                                           const double* cut, double* lines, double* limits) {
  RunDendrogram<RowDendrogram>(merges, mergeMatrix, heights, leafOrder, cut, lines, limits);
}
