// SPDX-License-Identifier: MIT
// The dissimilarity of two rows under each metric of RowDistances, with
// missing values (NaN) skipped pairwise as R's dist and
// cor(use = "pairwise.complete.obs") skip them. Rows are contiguous here
// (the entry transposes the caller's column-major matrix first).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_PAIR_METRICS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_PAIR_METRICS_H_

#include <cmath>
#include <type_traits>

namespace heatclust {

// The metric codes of RowDistances.
enum RowMetric : int {
  kMetricEuclidean = 0,
  kMetricSqEuclidean = 1,
  kMetricManhattan = 2,
  kMetricMaximum = 3,
  kMetricCorrelation = 4,
  kMetricAbsCorrelation = 5,
  kMetricSpearman = 6,
  kMetricCosine = 7,
};

inline bool IsRowMetric(int metric) {
  return metric >= kMetricEuclidean && metric <= kMetricCosine;
}

// Calls visit(std::integral_constant<int, metric>{}), so that a metric code
// read at run time picks a loop compiled for that metric; the one switch
// from codes to templates. Codes past the listed ones go to the cosine:
// callers have checked the code with IsRowMetric.
template <typename Visit>
decltype(auto) WithMetric(int metric, Visit&& visit) {
  switch (metric) {
    case kMetricEuclidean:
      return visit(std::integral_constant<int, kMetricEuclidean>{});
    case kMetricSqEuclidean:
      return visit(std::integral_constant<int, kMetricSqEuclidean>{});
    case kMetricManhattan:
      return visit(std::integral_constant<int, kMetricManhattan>{});
    case kMetricMaximum:
      return visit(std::integral_constant<int, kMetricMaximum>{});
    case kMetricCorrelation:
      return visit(std::integral_constant<int, kMetricCorrelation>{});
    case kMetricAbsCorrelation:
      return visit(std::integral_constant<int, kMetricAbsCorrelation>{});
    case kMetricSpearman:
      return visit(std::integral_constant<int, kMetricSpearman>{});
    default:
      return visit(std::integral_constant<int, kMetricCosine>{});
  }
}

// Euclidean, squared Euclidean, Manhattan or maximum distance over the
// coordinates whose difference is a number, as R's dist: sums scaled by
// len / (coordinates used), maximum unscaled, NaN when none is used.
double MinkowskiDistance(int metric, const double* x, const double* y, int len);

// Pearson's coefficient over the coordinates where both rows hold a number
// (centred on those coordinates' means), clamped to [-1, 1]; with
// `centre` false, the cosine of the angle between those coordinates.
// NaN for fewer than two such coordinates (one for the cosine) or a
// constant (zero) row.
double PairwiseCorrelation(const double* x, const double* y, int len, bool centre);

// A row transformed once for the pairs in which neither row misses a
// value: centred (or not, for the cosine), and the square root of its sum
// of squares. Correlating two prepared rows gives the same bits as
// PairwiseCorrelation of the originals.
void PrepareRow(const double* x, int len, bool centre, double* prepared, double* root);
double PreparedCorrelation(const double* u, double root_u, const double* v, double root_v, int len);

// The coefficient of two prepared rows from the sum of their products.
double FinishCorrelation(double products, double root_u, double root_v);

// One step of the sums of rows without missing values (finite rows for the
// Minkowski family), in the order MinkowskiDistance and
// PreparedCorrelation take: x from the earlier row, y from the later.
template <int kMetric>
inline double CleanStep(double sum, double x, double y) {
  if (kMetric == kMetricManhattan) return sum + std::fabs(x - y);
  if (kMetric == kMetricMaximum) {
    const double size = std::fabs(x - y);
    return size > sum ? size : sum;
  }
  if (kMetric >= kMetricCorrelation) return sum + x * y;
  const double dev = x - y;
  return sum + dev * dev;
}

// Average ranks (1-based, ties sharing the mean of their ranks) of the len
// values of x, in `ranks`; `index` is scratch for len positions.
void AverageRanks(const double* x, int len, double* ranks, int* index);

// The distance that a metric makes of a coefficient: 1 - r, or 1 - |r|.
inline double FromCoefficient(int metric, double r) {
  return metric == kMetricAbsCorrelation ? 1.0 - (r < 0.0 ? -r : r) : 1.0 - r;
}

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_PAIR_METRICS_H_
