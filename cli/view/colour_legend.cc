// SPDX-License-Identifier: MIT
#include "cli/view/colour_legend.h"

#include "cli/picture/layers/geometry.h"
#include "cli/view/colour_scale.h"
#include "cli/view/legend_ticks.h"
#include "cli/view/text.h"

namespace heatclust::cli {

// Builds the legend from the map and the fitted scale: ramp colours, clip marks and ticks. Ticks
// are laid out in picture units against measured label widths, then stored as fractions of the
// ramp, so they hold at another drawn width.
ColourLegend ColourLegendOf(const ColorMap& map, const ColorScale& scale) {
  const ColourScale colours(map, scale);
  const TextMeasure measure;
  ColourLegend legend;
  legend.ramp = colours.Stops(kColourLegendStops);
  legend.clipped_below = scale.clipped_below;
  legend.clipped_above = scale.clipped_above;
  const auto ticks =
      LegendTicks(colours.low(), colours.high(), kColourLegendWidth, 6,
                  [&](const std::string& text) { return measure.Width(text, kLegendFont); });
  for (const Tick& tick : ticks) {
    // A tick at 65 of 130 becomes 0.5.
    legend.ticks.push_back(
        {tick.position / kColourLegendWidth, tick.label_centre / kColourLegendWidth, tick.text});
  }
  return legend;
}

}  // namespace heatclust::cli
