// SPDX-License-Identifier: MIT
// Colours for categories: Okabe and Ito's palette, told apart with every
// common colour-vision deficiency (M. Okabe and K. Ito, "Color Universal
// Design", 2008), then Paul Tol's "muted" scheme (P. Tol, "Colour schemes",
// SRON technical note, 2021), chosen to stay distinct from the first eight
// and under colour-blindness; values as published, 8-bit sRGB. The Python
// and R packages keep copies, checked against this one.
#ifndef HEATCLUST_CLI_VIEW_COLORS_QUALITATIVE_H_
#define HEATCLUST_CLI_VIEW_COLORS_QUALITATIVE_H_

#include <array>
#include <cstddef>

#include "cli/view/colors/rgb.h"

namespace heatclust::cli {

// Okabe-Ito: orange, sky blue, bluish green, yellow, blue, vermillion,
// reddish purple, black (black last of them, since it reads as "no colour"
// next to dark cells); then Tol's muted rose, indigo, sand, green, cyan,
// wine, teal, olive, purple. Past 17 categories the colours repeat.
inline constexpr std::array<Rgb, 17> kCategoryPalette = {
    Rgb{230, 159, 0},   Rgb{86, 180, 233}, Rgb{0, 158, 115},   Rgb{240, 228, 66},
    Rgb{0, 114, 178},   Rgb{213, 94, 0},   Rgb{204, 121, 167}, Rgb{0, 0, 0},
    Rgb{204, 102, 119}, Rgb{51, 34, 136},  Rgb{221, 204, 119}, Rgb{17, 119, 51},
    Rgb{136, 204, 238}, Rgb{136, 34, 85},  Rgb{68, 170, 153},  Rgb{153, 153, 51},
    Rgb{170, 68, 153}};

// The colour of the k-th category (0-based) without a colour given.
inline constexpr Rgb CategoryColour(std::size_t k) {
  return kCategoryPalette[k % kCategoryPalette.size()];
}

// Rows or columns without an annotation.
inline constexpr Rgb kMissingColour = Rgb{204, 204, 204};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_COLORS_QUALITATIVE_H_
