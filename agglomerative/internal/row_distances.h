// SPDX-License-Identifier: MIT
// Dissimilarities between the rows of a column-major matrix, into a
// condensed array (pair (i, j), i < j, at scipy's pdist position).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_ROW_DISTANCES_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_ROW_DISTANCES_H_

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/pair_metrics.h"

namespace heatclust {

// Rows per group of the work: a team member computes the pairs of one
// group's rows with every later row at a time.
constexpr int kRowsPerGroup = 16;

// The groups of r rows' pairs, the members RowDistances can keep busy.
inline int RowGroups(int r) { return r < 2 ? 0 : (r - 2) / kRowsPerGroup + 1; }

// r >= 2 rows, c >= 0 columns, a metric code of pair_metrics.h, on a team
// of `threads` (the caller's included). All working memory is obtained
// before the first write to `out`. Every distance is computed by the same
// code whichever member computes it.
void RowDistances(int r, int c, const double* data, int metric, double* out, int threads);

// Only the pairs (i, j), j > i, of the rows i of `runs` (ascending,
// disjoint), into `out` one run after another, as a CondensedTriangle of
// those runs stores them: the same bits as RowDistances gives them,
// whichever rows are asked for.
void RowDistancesOfRows(int r, int c, const double* data, int metric,
                        const std::vector<RowRun>& runs, double* out, int threads);

// The per-pair rules RowDistances applies, shared with the clusterings that
// compute distances as they go (ClusterData), so both give the same bits.

inline bool IsCoefficient(int metric) { return metric >= kMetricCorrelation; }

// Scratch of the Spearman pairs with missing values, for c coordinates.
struct PairScratch {
  explicit PairScratch(int c)
      : x(static_cast<std::size_t>(c)),
        y(static_cast<std::size_t>(c)),
        rx(static_cast<std::size_t>(c)),
        ry(static_cast<std::size_t>(c)),
        index(static_cast<std::size_t>(c)) {}
  std::vector<double> x, y, rx, ry;
  std::vector<int> index;
};

// A pair in which a row misses values (or, for the Minkowski family, holds
// an infinity): rows x (the earlier) and y, contiguous, c coordinates.
double MissingPairDistance(int metric, const double* x, const double* y, int c, PairScratch& s);

// Row x prepared for the coefficient metrics' clean pairs (ranked first for
// Spearman); false, writing nothing, when x misses a value.
bool PrepareCoefficientRow(int metric, const double* x, int c, double* prepared, double* root,
                           PairScratch& s);

// Whether a Minkowski-family row is clean: c > 0 finite coordinates.
inline bool IsFiniteRow(const double* x, int c) {
  if (c <= 0) return false;
  for (int t = 0; t < c; ++t) {
    if (!std::isfinite(x[t])) return false;
  }
  return true;
}

// The sum a clean pair starts from, and its distance from the sum. For
// clean rows these are the operations MinkowskiDistance and
// PreparedCorrelation perform.
template <int kMetric>
double StartSum() {
  return kMetric == kMetricMaximum ? -std::numeric_limits<double>::max() : 0.0;
}

template <int kMetric>
double FinishSum(double sum, double root_i, double root_j) {
  if (kMetric >= kMetricCorrelation) {
    return FromCoefficient(kMetric, FinishCorrelation(sum, root_i, root_j));
  }
  return kMetric == kMetricEuclidean ? std::sqrt(sum) : sum;
}

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_ROW_DISTANCES_H_
