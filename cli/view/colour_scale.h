// SPDX-License-Identifier: MIT
// The cell colours: the colour map the options name, across the colour
// scale fitted to the matrix (see cli/view/colors/).
#ifndef HEATCLUST_CLI_VIEW_COLOUR_SCALE_H_
#define HEATCLUST_CLI_VIEW_COLOUR_SCALE_H_

#include <cmath>
#include <vector>

#include "cli/picture/picture.h"
#include "cli/view/colors/color_scale.h"
#include "cli/view/colors/colormap.h"
#include "cli/view/missing_colour.h"

namespace heatclust::cli {

class ColourScale {
 public:
  ColourScale(const ColorMap& map, const ColorScale& scale) : map_(map), scale_(scale) {}

  double low() const { return scale_.vmin; }
  double high() const { return scale_.vmax; }
  const ColorScale& scale() const { return scale_; }
  // A missing value (NaN) gets the missing colour of every drawing.
  Rgb operator()(double value) const {
    if (std::isnan(value)) return {kMissingRed, kMissingGreen, kMissingBlue};
    return ToRgb(map_.At(scale_.Position(value)));
  }
  // Evenly spaced colours from low() to high(), for the legend.
  std::vector<Rgb> Stops(int count) const;

 private:
  ColorMap map_;
  ColorScale scale_;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_COLOUR_SCALE_H_
