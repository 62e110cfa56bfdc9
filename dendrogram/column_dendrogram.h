// SPDX-License-Identifier: MIT
// The dendrogram of the columns: leaves along x, heights along y.
#ifndef HEATCLUST_DENDROGRAM_COLUMN_DENDROGRAM_H_
#define HEATCLUST_DENDROGRAM_COLUMN_DENDROGRAM_H_

#include <vector>

#include "dendrogram/dendrogram.h"
#include "interface/export.h"

// Overrides the steps of Dendrogram that depend on orientation; it adds no fields, and the
// overrides answer from their arguments alone.
class HEATCLUST_API ColumnDendrogram : public Dendrogram {
 public:
  // lineView and limitView bind to non-const references, so the caller must pass named objects,
  // not temporaries.
  ColumnDendrogram(R::Matrix2D<double> mergeView, R::Vector<double> heightView,
                   R::Vector<int> orderView, R::Matrix2D<double>& lineView,
                   R::Vector<double>& limitView);

  R::Point2D_T<double> GetInitalClusterPosition(double const& t) override;
  // True only when a is strictly lower than b; equal heights give false.
  bool IsLowestPoint(R::Point2D_T<double> const& a, R::Point2D_T<double> const& b) override;
  std::vector<R::Line_T<double>> GetMergeLines(double const& h, R::Point2D_T<double> const& a,
                                               R::Point2D_T<double> const& b) override;
  // Strict as well: a point exactly at h is not above it.
  bool IsPointAboveHeight(double const& h, R::Point2D_T<double> const& p) override;
  R::Point2D_T<double> GetNewClusterCenter(double const& h, R::Point2D_T<double> const& a,
                                           R::Point2D_T<double> const& b) override;
};

#endif  // HEATCLUST_DENDROGRAM_COLUMN_DENDROGRAM_H_
