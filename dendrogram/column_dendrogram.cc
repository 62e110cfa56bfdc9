// SPDX-License-Identifier: MIT
#include "dendrogram/column_dendrogram.h"

// Supplies the geometry of a tree with leaves along x and merge heights along y; the constructor
// only hands its views to Dendrogram.
ColumnDendrogram::ColumnDendrogram(R::Matrix2D<double> mergeView, R::Vector<double> heightView,
                                   R::Vector<int> orderView, R::Matrix2D<double>& lineView,
                                   R::Vector<double>& limitView)
    : Dendrogram(mergeView, heightView, orderView, lineView, limitView) {}

R::Point2D_T<double> ColumnDendrogram::GetInitalClusterPosition(double const& t) {
  return {t, 0.0};
}

bool ColumnDendrogram::IsLowestPoint(R::Point2D_T<double> const& a, R::Point2D_T<double> const& b) {
  return b.y > a.y;
}

// For h = 5, a = (1, 0) and b = (2, 3), the uprights run from (1, 0) to (1, 5) and from (2, 3) to
// (2, 5), and the crossbar joins (1, 5) to (2, 5).
std::vector<R::Line_T<double>> ColumnDendrogram::GetMergeLines(double const& h,
                                                               R::Point2D_T<double> const& a,
                                                               R::Point2D_T<double> const& b) {
  return {{{a.x, a.y}, {a.x, h}}, {{b.x, b.y}, {b.x, h}}, {{a.x, h}, {b.x, h}}};
}

bool ColumnDendrogram::IsPointAboveHeight(double const& h, R::Point2D_T<double> const& p) {
  return p.y > h;
}

// The midpoint of the members, not of the span of the cluster's leaves.
R::Point2D_T<double> ColumnDendrogram::GetNewClusterCenter(double const& h,
                                                           R::Point2D_T<double> const& a,
                                                           R::Point2D_T<double> const& b) {
  // Lies on the crossbar at height h: members at x = 1 and x = 2 give x = 1.5.
  return {(a.x + b.x) * 0.5, h};
}
