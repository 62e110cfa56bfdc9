// Colours for categories: Okabe and Ito's palette, told apart with every
// common colour-vision deficiency (M. Okabe and K. Ito, "Color Universal
// Design", 2008), then Paul Tol's "muted" scheme (P. Tol, "Colour schemes",
// SRON technical note, 2021), chosen to stay distinct from the first eight
// and under colour-blindness; values as published, 8-bit sRGB. The Python
// and R packages keep copies, checked against this one.
#ifndef HEATCLUST_CLI_COLORS_QUALITATIVE_H_
#define HEATCLUST_CLI_COLORS_QUALITATIVE_H_

#include <array>
#include <cstddef>

#include "cli/colors/rgb.h"

namespace heatclust::cli {

// Okabe-Ito: orange, sky blue, bluish green, yellow, blue, vermillion,
// reddish purple, black (black last of them, since it reads as "no colour"
// next to dark cells); then Tol's muted rose, indigo, sand, green, cyan,
// wine, teal, olive, purple. Past 17 categories the colours repeat.
inline constexpr std::array<Rgb, 17> kCategoryPalette = {
    Rgb{0xE6, 0x9F, 0x00}, Rgb{0x56, 0xB4, 0xE9}, Rgb{0x00, 0x9E, 0x73}, Rgb{0xF0, 0xE4, 0x42},
    Rgb{0x00, 0x72, 0xB2}, Rgb{0xD5, 0x5E, 0x00}, Rgb{0xCC, 0x79, 0xA7}, Rgb{0x00, 0x00, 0x00},
    Rgb{0xCC, 0x66, 0x77}, Rgb{0x33, 0x22, 0x88}, Rgb{0xDD, 0xCC, 0x77}, Rgb{0x11, 0x77, 0x33},
    Rgb{0x88, 0xCC, 0xEE}, Rgb{0x88, 0x22, 0x55}, Rgb{0x44, 0xAA, 0x99}, Rgb{0x99, 0x99, 0x33},
    Rgb{0xAA, 0x44, 0x99}};

// The colour of the k-th category (0-based) without a colour given.
inline constexpr Rgb CategoryColour(std::size_t k) {
  return kCategoryPalette[k % kCategoryPalette.size()];
}

// Rows or columns without an annotation.
inline constexpr Rgb kMissingColour = Rgb{204, 204, 204};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_COLORS_QUALITATIVE_H_
