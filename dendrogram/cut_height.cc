// SPDX-License-Identifier: MIT
// CutHeight: the one rule, shared by every front-end, for the height at
// which the dendrogram entries' cut leaves k clusters.
#include <cmath>
#include <cstddef>
#include <limits>

#include "interface/heatclust.h"

namespace {

// The dendrogram entries compare heights and the cut after dividing both by
// the last height (by 1 when it is not positive and finite) and drawing a
// NaN at 0 and an infinity at the largest finite real of its sign; a merge
// is above the cut when its drawn height is strictly greater. The rule below
// works in that space, so that what it promises is what they draw.
class DrawnHeights {
 public:
  DrawnHeights(int merges, const double* height) : height_(height) {
    const double last = height[merges - 1];
    divisor_ = last > 0.0 && last <= std::numeric_limits<double>::max() ? last : 1.0;
  }
  double Merge(int t) const { return Finite(height_[t] / divisor_); }
  double Cut(double cut) const { return cut / divisor_; }
  // Where a height is drawn: NaN at 0, an infinity at the largest finite
  // real of its sign.
  static double Finite(double h) {
    if (std::isnan(h)) return 0.0;
    if (std::isinf(h)) {
      return h > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    }
    return h;
  }

 private:
  const double* height_;
  double divisor_ = 1.0;
};

}  // namespace

extern "C" void CutHeight(const int* merges, const double* height, const int* clusters,
                          double* cut) {
  const int m = *merges;
  const int k = *clusters;
  if (m < 1 || m == std::numeric_limits<int>::max() || k < 1 || k > m + 1) return;
  const DrawnHeights drawn(m, height);
  // The first `below` merges must stay at or below the cut and every later
  // one must rise above it: then the partition at the cut is the one after
  // merge `below`, which has k clusters, and no later merge repaints it.
  const int below = m - k + 1;
  double lower = std::numeric_limits<double>::lowest();  // drawn, highest of those below
  double raw_lower = std::numeric_limits<double>::lowest();
  for (int t = 0; t < below; ++t) {
    if (drawn.Merge(t) >= lower) {
      lower = drawn.Merge(t);
      raw_lower = DrawnHeights::Finite(height[t]);
    }
  }
  double upper = std::numeric_limits<double>::infinity();  // drawn, lowest of those above
  double raw_upper = std::numeric_limits<double>::infinity();
  for (int t = below; t < m; ++t) {
    if (drawn.Merge(t) <= upper) {
      upper = drawn.Merge(t);
      raw_upper = DrawnHeights::Finite(height[t]);
    }
  }
  const auto separates = [&](double c) {
    const double n = drawn.Cut(c);
    return !std::isnan(n) && (below == 0 || lower <= n) && (below == m || n < upper);
  };

  // Candidates, the first that separates wins: halfway between the two
  // groups (in halves, so no difference of finite reals overflows); with
  // nothing below, half the lowest merge, or one under it when that is not
  // positive; with nothing above, the highest merge itself.
  double candidates[4];
  std::size_t count = 0;
  if (below == 0) {
    candidates[count++] = raw_upper > 0 ? raw_upper / 2 : raw_upper - 1;
    candidates[count++] = std::nextafter(raw_upper, -std::numeric_limits<double>::infinity());
    candidates[count++] = std::numeric_limits<double>::lowest();
  } else if (below == m) {
    candidates[count++] = raw_lower;
    candidates[count++] = std::numeric_limits<double>::max();
  } else {
    candidates[count++] = raw_lower + (raw_upper / 2 - raw_lower / 2);
    candidates[count++] = raw_lower;
    candidates[count++] = std::nextafter(raw_upper, -std::numeric_limits<double>::infinity());
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (separates(candidates[i])) {
      *cut = candidates[i];
      return;
    }
  }
  // No height leaves exactly k clusters (the heights decrease across the
  // k-th merge from the top, or tie there): the highest of the merges that
  // should stay below, which leaves fewer.
  *cut = below == 0 ? candidates[0] : raw_lower;
}
