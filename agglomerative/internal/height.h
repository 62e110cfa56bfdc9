// SPDX-License-Identifier: MIT
// The height rule of the two-way agglomeration. The previous merge height is
// remembered in single precision, so a merge whose distance lies below that
// rounded value counts as lower and is lifted to the previous height plus 1.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_HEIGHT_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_HEIGHT_H_

#include <cmath>
#include <limits>

namespace heatclust {

// IEEE round-to-nearest from double to float, written out for values beyond
// the float range, whose conversion the language leaves undefined.
inline float NarrowToFloat(double x) {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  // Halfway between FLT_MAX and 2^128: from here on the nearest float is
  // infinity (the tie goes to infinity, FLT_MAX having an odd significand).
  constexpr double kRoundsToInfinity = 0x1.ffffffp127;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
  if (x >= kRoundsToInfinity) return kInfinity;
  if (x <= -kRoundsToInfinity) return -kInfinity;
  if (x > kFloatMax) return std::numeric_limits<float>::max();
  if (x < -kFloatMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(x);
}

// Height of a merge at distance d, updating the remembered previous height.
inline double NextHeight(double d, float& previous) {
  const double widened = static_cast<double>(previous);
  const double h = (d - widened < 0.0) ? static_cast<double>(previous + 1.0f) : d;
  previous = NarrowToFloat(h);
  return h;
}

// Height of a merge forced on a dimension that has no valid pair left (all
// its remaining distances NaN or infinite): the value the rule gives to any
// merge below the previous height, so heights stay finite and ordered.
inline double ForcedHeight(float& previous) {
  const double h = static_cast<double>(previous + 1.0f);
  previous = NarrowToFloat(h);
  return h;
}

// The distance reported for a forced merge. Such a merge joins clusters with
// no finite distance between them, so it sorts after every real merge and a
// cut at any finite height keeps its members apart, as R's cutree does with
// Inf heights.
constexpr double kForcedDistance = std::numeric_limits<double>::infinity();

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_HEIGHT_H_
