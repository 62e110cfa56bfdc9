// SPDX-License-Identifier: MIT
#include "agglomerative/internal/recompute_bound.h"

#include <cmath>
#include <limits>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/simd/running_sums.h"

namespace heatclust {
namespace {

// Evaluates the error bounds that let running sums stand in for exact distances. ResetError gives
// the starting error, FinishRunningUpdate adds to it after each pass over the rows, and
// ProofThreshold turns the current error into the value a sum must reach. The error only grows
// between resets, so a threshold computed before an update does not hold after it.
constexpr double kUnit = 0x1p-53;  // u
constexpr double kEta = std::numeric_limits<double>::denorm_min();
constexpr double kRoundingCover = 1.0 + 8.0 * kUnit;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

double ProofThreshold(double t, bool strict, int terms, double error) {
  // A NaN t fails either comparison and is caught by the next test.
  if (strict ? t < 0.0 : t <= 0.0) return -kInfinity;
  if (std::isnan(t) || std::isnan(error)) return kInfinity;
  // For a strict t of 0, tau is the smallest subnormal and its square underflows to 0; the kEta
  // term below still keeps the threshold above zero.
  const double tau = strict ? std::nextafter(t, kInfinity) : t;
  const double q = tau * tau;
  if (!std::isfinite(q)) return kInfinity;
  const double l = terms < 0 ? 0.0 : static_cast<double>(terms);
  const double factor = 1.0 + 4.0 * (l + 8.0) * kUnit;
  const double k = (error + (q + (l + 1.0) * kEta) * factor) * kRoundingCover;
  return k;
}

double ResetError(double largest_sum, int terms) {
  const double l = terms < 0 ? 0.0 : static_cast<double>(terms);
  const double tiny = (l + 1.0) * kEta;
  return (4.0 * (l + 4.0) * kUnit * (largest_sum + tiny) + tiny) * kRoundingCover;
}

void UpdateRunningSums(double* sums, int k, const double* leaving, const double* before,
                       const double* after, RunningSums& state) {
  simd::RowAggregate agg = simd::kNoSums;
  UpdateRunningRows(sums, k, 0, k, leaving, before, after, agg);
  FinishRunningUpdate(agg, state);
}

void UpdateRunningRows(double* sums, int k, int begin, int end, const double* leaving,
                       const double* before, const double* after, simd::RowAggregate& agg) {
  double* row = sums;
  // The last item has no later partner and so no row: with k = 4 the rows hold 3, 2 and 1 entries.
  for (int p = begin; p < end && p + 1 < k; ++p) {
    const int count = k - p - 1;
    simd::UpdateRunningRow(leaving[p], before[p], after[p], leaving + p + 1, before + p + 1,
                           after + p + 1, row, count, agg);
    row += count;
  }
}

void FinishRunningUpdate(const simd::RowAggregate& agg, RunningSums& state) {
  // The error accumulates while the other two fields are replaced, so agg must cover the whole
  // triangle.
  state.error = ((state.error + agg.largest * (8.0 * kUnit)) + 8.0 * kEta) * kRoundingCover;
  state.smallest = agg.smallest;
  state.nonfinite = agg.nonfinite;
}

}  // namespace heatclust
