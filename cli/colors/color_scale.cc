// SPDX-License-Identifier: MIT
#include "cli/colors/color_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "cli/input_error.h"
#include "cli/number_format.h"

namespace heatclust::cli {
namespace {

void CheckFinite(const std::optional<double>& value, const char* option) {
  if (value && !std::isfinite(*value)) {
    throw InputError(std::string(option) + " needs a finite number");
  }
}

}  // namespace

// Interpolates linearly between the two nearest ranks. `sorted` must be ascending and not empty,
// and p between 0 and 100. For {10, 20, 30, 40, 50} and p = 2 the position is 0.08, which gives
// 10.8.
double Percentile(const std::vector<double>& sorted, double p) {
  const double position = p / 100 * static_cast<double>(sorted.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(position));
  // The last value has no neighbour above to interpolate towards; p = 100 and a single value end
  // here.
  if (low + 1 >= sorted.size()) return sorted.back();
  const double fraction = position - static_cast<double>(low);
  // In halves, so that values near the largest double cannot overflow.
  const double low_half = sorted[low] / 2;
  return 2 * (low_half + (sorted[low + 1] / 2 - low_half) * fraction);
}

ColorScale FitColorScale(const std::vector<double>& values, const ScaleOptions& options,
                         ColorMapKind kind, bool z_scores) {
  CheckFinite(options.vmin, "--vmin");
  CheckFinite(options.vmax, "--vmax");
  CheckFinite(options.center, "--center");
  std::vector<double> sorted;
  sorted.reserve(values.size());
  for (const double value : values) {
    // NaN has no place in the ordering std::sort relies on, and must not become a limit.
    if (!std::isnan(value)) sorted.push_back(value);
  }
  std::sort(sorted.begin(), sorted.end());
  // With no value present, a lone 0 keeps front, back and Percentile valid; limits taken from it
  // are both 0.
  if (sorted.empty()) sorted.push_back(0);

  ColorScale scale;
  scale.vmin = options.vmin.value_or(options.robust ? Percentile(sorted, 2) : sorted.front());
  scale.vmax = options.vmax.value_or(options.robust ? Percentile(sorted, 98) : sorted.back());
  const bool both_found = !options.vmin && !options.vmax;
  // Limits both found in the data may coincide, as in a constant matrix; Position and ValueStops
  // cover that. With a limit given by the user, equal or reversed limits are refused, such as a
  // vmin of 5 over data that ends at 3.
  if (!both_found && !(scale.vmin < scale.vmax)) {
    throw InputError("the colour scale needs vmin below vmax, but they are " +
                     ShortestText(scale.vmin) + " and " + ShortestText(scale.vmax) +
                     (options.vmin && options.vmax ? "" : " (one of them from the data)"));
  }
  scale.center = options.center;
  if (!scale.center && kind == ColorMapKind::kDiverging && z_scores) scale.center = 0.0;
  // Compared with the data's true extremes, so values cut off by the robust percentiles count as
  // clipped too.
  scale.clipped_below = sorted.front() < scale.vmin;
  scale.clipped_above = sorted.back() > scale.vmax;
  return scale;
}

// With a centre, the farther limit sets the spread for both sides, so equal distances from the
// centre get equal colour steps. For limits -1 and 3 around 0, 3 lies at 1 but -1 only at 1/3. NaN
// passes through for the caller to handle.
double ColorScale::Position(double value) const {
  if (std::isnan(value)) return value;
  const double v = std::clamp(value, vmin, vmax);
  // Everything in halves, so that no difference of finite doubles overflows.
  if (center) {
    const double c = *center / 2;
    const double spread = std::max(vmax / 2 - c, c - vmin / 2);
    if (!(spread > 0)) return 0.5;
    return std::clamp(0.5 + (v / 2 - c) / spread / 2, 0.0, 1.0);
  }
  const double range = vmax / 2 - vmin / 2;
  if (!(range > 0)) return 0.5;
  return std::clamp((v / 2 - vmin / 2) / range, 0.0, 1.0);
}

// Inverts Position within the limits. In the same example 1/3 gives -1, while position 0 would
// give -3 and is clamped to -1.
double ColorScale::ValueAt(double position) const {
  if (center) {
    const double c = *center / 2;
    const double spread = std::max(vmax / 2 - c, c - vmin / 2);
    return std::clamp(2 * (c + (position - 0.5) * 2 * spread), vmin, vmax);
  }
  return std::clamp(2 * (vmin / 2 + position * (vmax / 2 - vmin / 2)), vmin, vmax);
}

std::vector<ValueStop> ValueStops(const ColorMap& map, const ColorScale& scale) {
  // Equal limits leave nothing to interpolate, so the value is bracketed by two stops of the
  // middle colour, the one Position's 0.5 picks.
  if (!(scale.vmin < scale.vmax)) {
    const UnitRgb middle = map.At(0.5);
    return {{scale.vmin - 0.5, middle}, {scale.vmin + 0.5, middle}};
  }
  const double first = scale.Position(scale.vmin);
  const double last = scale.Position(scale.vmax);
  std::vector<ValueStop> stops = {{scale.vmin, map.At(first)}};
  const int steps = map.stop_count() - 1;
  for (int k = 1; k < steps; ++k) {
    const double position = static_cast<double>(k) / steps;
    // Strict on both sides, as the limits have stops of their own. A map of 5 stops over -1 to 3
    // around 0 drops 0.25, which lies below the first position 1/3, and yields stops at -1, 0, 1.5
    // and 3.
    if (position > first && position < last) {
      stops.push_back({scale.ValueAt(position), map.At(position)});
    }
  }
  stops.push_back({scale.vmax, map.At(last)});
  return stops;
}

}  // namespace heatclust::cli
