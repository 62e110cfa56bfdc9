// SPDX-License-Identifier: MIT
// Colours: 8-bit sRGB as the pictures draw them, and components in [0, 1]
// as colour maps interpolate them.
#ifndef HEATCLUST_CLI_VIEW_COLORS_RGB_H_
#define HEATCLUST_CLI_VIEW_COLORS_RGB_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace heatclust::cli {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

struct UnitRgb {
  double red = 0, green = 0, blue = 0;
  bool operator==(const UnitRgb& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

// 0 for 0 and below (and NaN), 255 for 1 and above, else round(255 c).
std::uint8_t Channel(double component);

Rgb FromUnit(double red, double green, double blue);
inline Rgb ToRgb(const UnitRgb& colour) { return FromUnit(colour.red, colour.green, colour.blue); }

// "#rrggbb", lower case.
std::string HexColour(const Rgb& colour);

// "#rrggbb" or "#RRGGBB"; nothing else is a colour.
std::optional<Rgb> ParseHexColour(std::string_view text);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_COLORS_RGB_H_
