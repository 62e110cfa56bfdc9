// SPDX-License-Identifier: MIT
#include "agglomerative/internal/pair_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace heatclust {
namespace {

// Computes distances and correlations of two rows, with two routes to a correlation.
// PairwiseCorrelation tests every coordinate for NaN, while PrepareRow transforms a row once so
// that PreparedCorrelation needs only one sum of products per pair. Both routes end in Clamp and
// take their operations in the same order, so a change to one must be mirrored in the other to
// keep their bits equal. AverageRanks replaces values by ranks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rounding can take a coefficient of nearly parallel rows just past 1.
double Clamp(double r) {
  if (r > 1.0) return 1.0;
  if (r < -1.0) return -1.0;
  return std::isnan(r) ? kNaN : r;  // one NaN for every way of getting one
}

}  // namespace

double MinkowskiDistance(int metric, const double* x, const double* y, int len) {
  double sum = metric == kMetricMaximum ? -std::numeric_limits<double>::max() : 0.0;
  int used = 0;
  for (int t = 0; t < len; ++t) {
    const double dev = x[t] - y[t];
    if (std::isnan(dev)) continue;  // a missing value, or infinities of one sign
    ++used;
    if (metric == kMetricManhattan) {
      sum += std::fabs(dev);
    } else if (metric == kMetricMaximum) {
      const double size = std::fabs(dev);
      if (size > sum) sum = size;
    } else {
      sum += dev * dev;
    }
  }
  if (used == 0) return kNaN;
  if (metric == kMetricMaximum) return sum;
  // The scaling comes before the root: with len 4, three used coordinates and a sum of 6, the
  // result is 6 / 0.75 = 8, or sqrt(8) for the Euclidean metric.
  if (used != len) sum /= static_cast<double>(used) / len;
  return metric == kMetricEuclidean ? std::sqrt(sum) : sum;
}

double PairwiseCorrelation(const double* x, const double* y, int len, bool centre) {
  double sx = 0.0;
  double sy = 0.0;
  int used = 0;
  bool x_varies = false;
  bool y_varies = false;
  double x0 = 0.0;
  double y0 = 0.0;
  for (int t = 0; t < len; ++t) {
    if (std::isnan(x[t]) || std::isnan(y[t])) continue;
    if (used == 0) {
      x0 = x[t];
      y0 = y[t];
    }
    x_varies = x_varies || x[t] != x0;
    y_varies = y_varies || y[t] != y0;
    sx += x[t];
    sy += y[t];
    ++used;
  }
  // Decided by exact comparison with the first used value, since a rounded mean could leave a
  // constant row with tiny nonzero deviations. With no used coordinate both flags are false too,
  // so the divisions by used below never see zero.
  if (centre && !(x_varies && y_varies)) return kNaN;
  const double mx = centre ? sx / used : 0.0;
  const double my = centre ? sy / used : 0.0;
  double sxy = 0.0;
  double sxx = 0.0;
  double syy = 0.0;
  for (int t = 0; t < len; ++t) {
    if (std::isnan(x[t]) || std::isnan(y[t])) continue;
    const double dx = x[t] - mx;
    const double dy = y[t] - my;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  // The product of two roots, not the root of a product, matches FinishCorrelation. A zero row
  // gives 0 / 0 for the cosine, hence NaN.
  return Clamp(sxy / (std::sqrt(sxx) * std::sqrt(syy)));
}

void PrepareRow(const double* x, int len, bool centre, double* prepared, double* root) {
  double sum = 0.0;
  bool varies = false;
  for (int t = 0; t < len; ++t) {
    sum += x[t];
    varies = varies || x[t] != x[0];
  }
  if (centre && !varies) {
    // Correlates as NaN with everything, as the pairwise path decides.
    std::fill(prepared, prepared + len, 0.0);
    *root = 0.0;
    return;
  }
  const double mean = centre ? sum / len : 0.0;
  double squares = 0.0;
  for (int t = 0; t < len; ++t) {
    prepared[t] = x[t] - mean;
    squares += prepared[t] * prepared[t];
  }
  *root = std::sqrt(squares);
}

double PreparedCorrelation(const double* u, double root_u, const double* v, double root_v,
                           int len) {
  double sxy = 0.0;
  for (int t = 0; t < len; ++t) sxy = CleanStep<kMetricCorrelation>(sxy, u[t], v[t]);
  return FinishCorrelation(sxy, root_u, root_v);
}

double FinishCorrelation(double products, double root_u, double root_v) {
  return Clamp(products / (root_u * root_v));
}

void AverageRanks(const double* x, int len, double* ranks, int* index) {
  for (int t = 0; t < len; ++t) index[t] = t;
  // x must hold no NaN, which would break the strict ordering std::sort requires.
  std::sort(index, index + len,
            [x](int a, int b) { return x[a] < x[b] || (x[a] == x[b] && a < b); });
  for (int first = 0; first < len;) {
    int last = first;
    while (last + 1 < len && x[index[last + 1]] == x[index[first]]) ++last;
    // first and last are 0-based sorted places: for 5, 3, 5 the value 3 gets rank 1, and both 5s,
    // at places 1 and 2, get (1 + 2) / 2 + 1 = 2.5.
    const double rank = (first + last) / 2.0 + 1.0;
    for (int t = first; t <= last; ++t) ranks[index[t]] = rank;
    first = last + 1;
  }
}

}  // namespace heatclust
