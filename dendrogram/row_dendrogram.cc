// SPDX-License-Identifier: MIT
#include "dendrogram/row_dendrogram.h"

// Lays the tree on its side for the base class's walk: x carries the normalised heights and y the
// leaf positions.
RowDendrogram::RowDendrogram(R::Matrix2D<double> mergeView, R::Vector<double> heightView,
                             R::Vector<int> orderView, R::Matrix2D<double>& lineView,
                             R::Vector<double>& limitView)
    : Dendrogram(mergeView, heightView, orderView, lineView, limitView) {}

R::Point2D_T<double> RowDendrogram::GetInitalClusterPosition(double const& t) { return {0.0, t}; }

bool RowDendrogram::IsLowestPoint(R::Point2D_T<double> const& a, R::Point2D_T<double> const& b) {
  // Strict, so at equal heights process swaps the members and the second becomes a.
  return b.x > a.x;
}

std::vector<R::Line_T<double>> RowDendrogram::GetMergeLines(double const& h,
                                                            R::Point2D_T<double> const& a,
                                                            R::Point2D_T<double> const& b) {
  // The bar must stay third: process tests the end of lines[2], whose x is h, against the cut.
  return {{{a.x, a.y}, {h, a.y}}, {{b.x, b.y}, {h, b.y}}, {{h, a.y}, {h, b.y}}};
}

bool RowDendrogram::IsPointAboveHeight(double const& h, R::Point2D_T<double> const& p) {
  // A merge exactly at the cut counts as below it, which CutHeight relies on.
  return p.x > h;
}

// The midpoint of the members, not of the span of the cluster's leaves.
R::Point2D_T<double> RowDendrogram::GetNewClusterCenter(double const& h,
                                                        R::Point2D_T<double> const& a,
                                                        R::Point2D_T<double> const& b) {
  // Leaves at 0.125 and 0.375 join at 0.25; adding one at 0.625 gives 0.4375.
  return {h, (a.y + b.y) * 0.5};
}
