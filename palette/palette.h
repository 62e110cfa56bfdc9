// SPDX-License-Identifier: MIT
// Rainbow and heat palettes of n opaque colours.
#ifndef HEATCLUST_PALETTE_PALETTE_H_
#define HEATCLUST_PALETTE_PALETTE_H_

#include <vector>

#include "interface/export.h"
#include "views/records.h"

namespace R {

// Once around the hue circle from red at full saturation and value; colour i
// has the hue 1/n added i times. Empty for n <= 0.
HEATCLUST_API std::vector<Color_T<double>> GetRainbowColors(int const& n);

// From red towards yellow, green rising by 1/n a colour and stopping one
// step short of yellow. Empty for n <= 0.
HEATCLUST_API std::vector<Color_T<double>> GetHeatColors(int const& n);

}  // namespace R

#endif  // HEATCLUST_PALETTE_PALETTE_H_
