// SPDX-License-Identifier: MIT
// Colours for categories: Okabe and Ito's palette, told apart with every
// common colour-vision deficiency (M. Okabe and K. Ito, "Color Universal
// Design", 2008; values as published, 8-bit sRGB).
#ifndef HEATCLUST_CLI_COLORS_QUALITATIVE_H_
#define HEATCLUST_CLI_COLORS_QUALITATIVE_H_

#include <array>

#include "cli/colors/rgb.h"

namespace heatclust::cli {

// Orange, sky blue, bluish green, yellow, blue, vermillion, reddish purple,
// black: black last, since it reads as "no colour" next to dark cells.
inline constexpr std::array<Rgb, 8> kOkabeIto = {
    Rgb{230, 159, 0}, Rgb{86, 180, 233}, Rgb{0, 158, 115},   Rgb{240, 228, 66},
    Rgb{0, 114, 178}, Rgb{213, 94, 0},   Rgb{204, 121, 167}, Rgb{0, 0, 0}};

// Rows or columns without an annotation.
inline constexpr Rgb kMissingColour = Rgb{204, 204, 204};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_COLORS_QUALITATIVE_H_
