// A colour as the pictures use it, with its #rrggbb form.
#ifndef HEATCLUST_CLI_COLORS_RGB_H_
#define HEATCLUST_CLI_COLORS_RGB_H_

#include <optional>
#include <string>
#include <string_view>

namespace heatclust::cli {

// sRGB components in [0, 1].
struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;
  friend bool operator==(const Rgb& a, const Rgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }
};

// Rounded to 8 bits a channel, components outside [0, 1] (or NaN) clamped.
std::string HexColour(const Rgb& colour);

// "#rrggbb" or "#RRGGBB"; nothing else is a colour.
std::optional<Rgb> ParseHexColour(std::string_view text);

inline Rgb RgbFromBytes(int red, int green, int blue) {
  return {red / 255.0, green / 255.0, blue / 255.0};
}

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_COLORS_RGB_H_
