// SPDX-License-Identifier: MIT
#include "cli/view/colors/color_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "cli/base/input_error.h"
#include "cli/base/number_format.h"
#include "interface/heatclust.h"

namespace heatclust::cli {
namespace {

void CheckFinite(const std::optional<double>& value, const char* option) {
  // An absent option passes. Infinity has to be stopped here because it could satisfy vmin < vmax
  // and then turn the arithmetic in Position into NaN.
  if (value && !std::isfinite(*value)) {
    throw InputError(std::string(option) + " needs a finite number");
  }
}

}  // namespace

ColorScale FitColorScale(const std::vector<double>& values, const ScaleOptions& options,
                         ColorMapKind kind, bool z_scores) {
  CheckFinite(options.vmin, "--vmin");
  CheckFinite(options.vmax, "--vmax");
  CheckFinite(options.center, "--center");
  // The limits every front-end fits (the values as one column), and the
  // full range, which tells whether values lie beyond them.
  if (values.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    // The row count is handed over as an int, so a larger size would not survive the cast below.
    throw std::length_error("too many values for one colour scale");
  }
  const int dims[2] = {static_cast<int>(values.size()), 1};
  const int robust = options.robust ? 1 : 0;
  const int full = 0;
  // NaN stays where the entry could not get its memory and wrote nothing.
  const double unset = std::numeric_limits<double>::quiet_NaN();
  double found[2] = {unset, unset};
  double range[2] = {unset, unset};
  ColorLimits(dims, values.data(), &robust, found);
  // The full range needs its own call only when the limits are percentiles; otherwise the limits
  // found already are the full range.
  if (robust) {
    ColorLimits(dims, values.data(), &full, range);
  } else {
    std::copy(std::begin(found), std::end(found), std::begin(range));
  }
  // The negated comparisons are true for NaN, so untouched results are caught, while equal limits
  // from constant data pass.
  if (!(found[0] <= found[1]) || !(range[0] <= range[1])) throw std::bad_alloc();

  ColorScale scale;
  scale.vmin = options.vmin.value_or(found[0]);
  scale.vmax = options.vmax.value_or(found[1]);
  // Equal limits are tolerated only when both come from the data. With --vmin 5 and a found
  // maximum of 3 the scale would be inverted, and that is reported to the user.
  const bool both_found = !options.vmin && !options.vmax;
  if (!both_found && !(scale.vmin < scale.vmax)) {
    throw InputError("the colour scale needs vmin below vmax, but they are " +
                     ShortestText(scale.vmin) + " and " + ShortestText(scale.vmax) +
                     (options.vmin && options.vmax ? "" : " (one of them from the data)"));
  }
  scale.center = options.center;
  if (!scale.center && kind == ColorMapKind::kDiverging && z_scores) scale.center = 0.0;
  // Clipping is judged against the full range, not the percentiles: values from 0 to 100 with vmin
  // 2 set clipped_below.
  scale.clipped_below = range[0] < scale.vmin;
  scale.clipped_above = range[1] > scale.vmax;
  return scale;
}

double ColorScale::Position(double value) const {
  if (std::isnan(value)) return value;
  const double v = std::clamp(value, vmin, vmax);
  // Everything in halves, so that no difference of finite doubles overflows.
  if (center) {
    const double c = *center / 2;
    // The larger distance serves both sides, so equal distances from the centre get equally strong
    // colours. With limits -1 and 3 and centre 0, the halved spread is 1.5, 3 lands at 1 and -1 at
    // about 0.33.
    const double spread = std::max(vmax / 2 - c, c - vmin / 2);
    if (!(spread > 0)) return 0.5;
    return std::clamp(0.5 + (v / 2 - c) / spread / 2, 0.0, 1.0);
  }
  const double range = vmax / 2 - vmin / 2;
  // A constant scale would divide zero by zero here; its values take the middle colour instead.
  if (!(range > 0)) return 0.5;
  return std::clamp((v / 2 - vmin / 2) / range, 0.0, 1.0);
}

double ColorScale::ValueAt(double position) const {
  if (center) {
    const double c = *center / 2;
    const double spread = std::max(vmax / 2 - c, c - vmin / 2);
    // The clamp matters when the centre is off the middle: with limits -1 and 3 around 0, position
    // 0 works out to -3 and is returned as -1.
    return std::clamp(2 * (c + (position - 0.5) * 2 * spread), vmin, vmax);
  }
  return std::clamp(2 * (vmin / 2 + position * (vmax / 2 - vmin / 2)), vmin, vmax);
}

std::vector<ValueStop> ValueStops(const ColorMap& map, const ColorScale& scale) {
  if (!(scale.vmin < scale.vmax)) {
    const UnitRgb middle = map.At(0.5);
    // Stops must rise in value to be interpolated, so equal limits of 5 become stops at 4.5 and
    // 5.5 in one colour.
    return {{scale.vmin - 0.5, middle}, {scale.vmin + 0.5, middle}};
  }
  const double first = scale.Position(scale.vmin);
  const double last = scale.Position(scale.vmax);
  std::vector<ValueStop> stops = {{scale.vmin, map.At(first)}};
  const int steps = map.stop_count() - 1;
  for (int k = 1; k < steps; ++k) {
    const double position = static_cast<double>(k) / steps;
    // An off-middle centre leaves part of the map unused. If -1 sits at 0.33, a map stop at 0.25
    // is skipped, since its clamped value would duplicate the limit's stop.
    if (position > first && position < last) {
      stops.push_back({scale.ValueAt(position), map.At(position)});
    }
  }
  stops.push_back({scale.vmax, map.At(last)});
  return stops;
}

}  // namespace heatclust::cli
