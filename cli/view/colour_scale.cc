// SPDX-License-Identifier: MIT
#include "cli/view/colour_scale.h"

namespace heatclust::cli {

std::vector<Rgb> ColourScale::Stops(int count) const {
  // Positions, not values: no difference of values can overflow.
  const double first = scale_.Position(scale_.vmin);
  const double last = scale_.Position(scale_.vmax);
  std::vector<Rgb> stops;
  for (int k = 0; k < count; ++k) {
    const double f = count > 1 ? static_cast<double>(k) / (count - 1) : 0;
    stops.push_back(ToRgb(map_.At(first + (last - first) * f)));
  }
  return stops;
}

}  // namespace heatclust::cli
