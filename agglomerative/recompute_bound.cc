/*
 * Bounds the rounding error of pairwise sums of squares that are updated in place instead of being
 * summed afresh. ResetError bounds the error of sums with a given number of terms,
 * UpdateRunningSums enlarges the bound held in the state with each update, and ProofThreshold adds
 * such a bound to a squared distance to get a cutoff on the sums. One bound serves all pairs, so
 * it follows the worst of them.
 */
#include "agglomerative/recompute_bound.h"

#include <cmath>
#include <limits>

namespace heatclust {
namespace {

constexpr double kUnit = 0x1p-53;  // u
// Covers underflow, where an error relative to the result no longer holds.
constexpr double kEta = std::numeric_limits<double>::denorm_min();
// The bounds are themselves computed with rounding; this factor keeps them from coming out too
// small.
constexpr double kRoundingCover = 1.0 + 8.0 * kUnit;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

double ProofThreshold(double t, bool strict, int terms, double error) {
  // Distances are not negative, so here the condition holds for any pair. A strict t of 0 still
  // needs the computation below.
  if (strict ? t < 0.0 : t <= 0.0) return -kInfinity;
  if (std::isnan(t) || std::isnan(error)) return kInfinity;
  const double tau = strict ? std::nextafter(t, kInfinity) : t;
  const double q = tau * tau;
  // The square can overflow, as for t = 1e200; infinity is a cutoff no finite sum exceeds.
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

// The sums are packed by rows of the upper triangle: for k = 3, pairs (0,1), (0,2), (1,2).
void UpdateRunningSums(double* sums, int k, const double* leaving, const double* before,
                       const double* after, RunningSums& state) {
  double largest = 0.0;
  double smallest = kInfinity;
  std::size_t nonfinite = 0;
  double* r = sums;
  for (int p = 0; p < k; ++p) {
    const double lp = leaving[p];
    const double bp = before[p];
    const double ap = after[p];
    for (int q = p + 1; q < k; ++q, ++r) {
      const double dl = lp - leaving[q];
      const double db = bp - before[q];
      const double dn = ap - after[q];
      const double tl = dl * dl;
      const double tb = db * db;
      const double tn = dn * dn;
      const double old = *r;
      const double updated = ((old - tl) - tb) + tn;
      *r = updated;
      if (std::isfinite(updated)) {
        // Rounding error scales with the intermediate values, not the result: old 100, less 60,
        // less 40, plus 1 leaves 1, but the magnitude is 201.
        const double magnitude = ((std::fabs(old) + tl) + tb) + tn;
        largest = magnitude > largest ? magnitude : largest;
        smallest = updated < smallest ? updated : smallest;
      } else {
        ++nonfinite;
      }
    }
  }
  // Builds on the previous error, so state.error must be set before the first update; the other
  // two fields are overwritten.
  state.error = ((state.error + largest * (8.0 * kUnit)) + 8.0 * kEta) * kRoundingCover;
  state.smallest = smallest;
  state.nonfinite = nonfinite;
}

}  // namespace heatclust
