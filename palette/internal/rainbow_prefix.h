// SPDX-License-Identifier: MIT
// The head of the rainbow palette, for the library's own callers (the
// cluster rectangles cycle through a few colours of a large palette).
#ifndef HEATCLUST_PALETTE_INTERNAL_RAINBOW_PREFIX_H_
#define HEATCLUST_PALETTE_INTERNAL_RAINBOW_PREFIX_H_

#include <vector>

#include "views/records.h"

namespace heatclust {

// The first min(n, limit) colours of the rainbow palette of n colours, so a
// caller that cycles through a few colours of a large palette does not
// build all of it. The colours are those of R::GetRainbowColors(n).
std::vector<R::Color_T<double>> RainbowPrefix(int n, int limit);

}  // namespace heatclust

#endif  // HEATCLUST_PALETTE_INTERNAL_RAINBOW_PREFIX_H_
