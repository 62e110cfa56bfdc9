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

namespace heatclust {

// The first min(n, limit) colours of the rainbow palette of n colours, so a
// caller that cycles through a few colours of a large palette does not
// build all of it. The colours are those of R::GetRainbowColors(n).
std::vector<R::Color_T<double>> RainbowPrefix(int n, int limit);

}  // namespace heatclust

#endif  // HEATCLUST_PALETTE_PALETTE_H_
