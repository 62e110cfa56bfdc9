// SPDX-License-Identifier: MIT
#include "palette/palette.h"

#include <algorithm>

#include "palette/internal/rainbow_prefix.h"

namespace {

// The hue boundaries of the six segments, taken as written: kT5 is one unit
// in the last place below the double nearest to 5/6, and a hue that reaches
// a boundary exactly belongs to the segment below it.
constexpr double kT5 = 0.8333333333333333;
constexpr double kT4 = 0.6666666666666666;
constexpr double kT3 = 0.5;
constexpr double kT2 = 0.3333333333333333;
constexpr double kSegment = 0.16666666666666666;

// A rising or falling component of a segment; rounding can carry it just
// past 1, never far below 0, so only the top is limited.
double Ramp(double value) { return value > 1.0 ? 1.0 : value; }

R::Color_T<double> HueColor(double h) {
  if (h > kT5) return {1.0, 0.0, Ramp(1.0 - (h - kT5) / kSegment), 1.0};
  if (h > kT4) return {Ramp((h - kT4) / kSegment), 0.0, 1.0, 1.0};
  if (h > kT3) return {0.0, Ramp(1.0 - (h - kT3) / kSegment), 1.0, 1.0};
  if (h > kT2) return {0.0, 1.0, Ramp((h - kT2) / kSegment), 1.0};
  if (h > kSegment) return {Ramp(1.0 - (h - kSegment) / kSegment), 1.0, 0.0, 1.0};
  return {1.0, Ramp(h / kSegment), 0.0, 1.0};
}

// Hues and the heat ramp advance by accumulation, not as i * step: the sums
// are what decide which segment a hue falls in.
double Advance(double value, double step) {
  const double next = value + step;
  return next > 1.0 ? 1.0 : next;
}

}  // namespace

namespace heatclust {

std::vector<R::Color_T<double>> RainbowPrefix(int n, int limit) {
  std::vector<R::Color_T<double>> colors;
  if (n <= 0 || limit <= 0) return colors;
  const int count = std::min(n, limit);
  colors.reserve(static_cast<std::size_t>(count));
  const double step = 1.0 / static_cast<double>(n);
  double h = 0.0;
  for (int i = 0; i < count; ++i) {
    colors.push_back(HueColor(h));
    h = Advance(h, step);
  }
  return colors;
}

}  // namespace heatclust

namespace R {

std::vector<Color_T<double>> GetRainbowColors(int const& n) {
  return heatclust::RainbowPrefix(n, n);
}

std::vector<Color_T<double>> GetHeatColors(int const& n) {
  std::vector<Color_T<double>> colors;
  if (n <= 0) return colors;
  colors.reserve(static_cast<std::size_t>(n));
  const double step = 1.0 / static_cast<double>(n);
  double g = 0.0;
  for (int i = 0; i < n; ++i) {
    colors.push_back({1.0, g > 1.0 ? 1.0 : g, 0.0, 1.0});
    g = Advance(g, step);
  }
  return colors;
}

}  // namespace R
