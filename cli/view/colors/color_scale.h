// SPDX-License-Identifier: MIT
// Where each value of the heat map falls on its colour map: the limits, the
// centre, and whether values were clipped at either end.
#ifndef HEATCLUST_CLI_VIEW_COLORS_COLOR_SCALE_H_
#define HEATCLUST_CLI_VIEW_COLORS_COLOR_SCALE_H_

#include <optional>
#include <vector>

#include "cli/view/colors/colormap.h"

namespace heatclust::cli {

struct ScaleOptions {
  std::optional<double> vmin;
  std::optional<double> vmax;
  std::optional<double> center;
  // Limits not given are the 2nd and 98th percentiles of the values, so a
  // few extremes do not wash the rest out; false: the minimum and maximum.
  bool robust = true;
};

struct ColorScale {
  double vmin = 0;
  double vmax = 1;
  std::optional<double> center;  // maps to the middle of the colour map
  bool clipped_below = false;    // some value lies below vmin
  bool clipped_above = false;    // some value lies above vmax

  // The value's place on the colour map, in [0, 1]: values beyond the limits
  // take the limit's place; with a centre, the farther limit from it sets
  // the spread on both sides. NaN stays NaN.
  double Position(double value) const;
  // The value at `position` on the map, between the limits: Position's
  // inverse there.
  double ValueAt(double position) const;
};

// The scale as stops a viewer interpolates linearly in value: one at each
// limit and one at each of the map's own stops between them, so that the
// colours between stops are the ones At() gives (values beyond the limits
// take the end stops). A scale without range gets two stops 1 apart.
struct ValueStop {
  double value;
  UnitRgb colour;
};
std::vector<ValueStop> ValueStops(const ColorMap& map, const ColorScale& scale);

// The scale for `values` (NaN ignored), its limits the library's
// ColorLimits unless given. A diverging map is centred at
// `center`, else at 0 when the values are z-scores, else between the limits;
// a sequential map only at a centre given. Throws InputError when the limits
// given (or a given one against the other one found) are not vmin < vmax,
// or are not finite.
ColorScale FitColorScale(const std::vector<double>& values, const ScaleOptions& options,
                         ColorMapKind kind, bool z_scores);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_COLORS_COLOR_SCALE_H_
