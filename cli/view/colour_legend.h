// SPDX-License-Identifier: MIT
// The colour scale's legend as every drawing of the heat map shows it: a
// ramp of evenly spaced colours from the scale's low to its high end, round
// values ticked under it, and marks where values were clipped at an end.
#ifndef HEATCLUST_CLI_VIEW_COLOUR_LEGEND_H_
#define HEATCLUST_CLI_VIEW_COLOUR_LEGEND_H_

#include <string>
#include <vector>

#include "cli/view/colors/color_scale.h"
#include "cli/view/colors/colormap.h"
#include "cli/view/colors/rgb.h"

namespace heatclust::cli {

// The ramp's width in the pictures (and on the page), in picture units.
inline constexpr double kColourLegendWidth = 130;
inline constexpr int kColourLegendStops = 16;

struct LegendTick {
  double at = 0;        // the tick along the ramp, 0 at its low end, 1 at its high end
  double label_at = 0;  // the label's centre, kept so that the label stays over the ramp
  std::string text;
};

struct ColourLegend {
  std::vector<Rgb> ramp;  // kColourLegendStops colours, low to high
  std::vector<LegendTick> ticks;
  bool clipped_below = false, clipped_above = false;
};

// The legend of `scale` drawn with `map`, its labels measured in the
// pictures' legend font over a ramp kColourLegendWidth wide.
ColourLegend ColourLegendOf(const ColorMap& map, const ColorScale& scale);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_COLOUR_LEGEND_H_
