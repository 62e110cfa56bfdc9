// SPDX-License-Identifier: MIT
#include "cli/view/colors/rgb.h"

#include <cmath>

namespace heatclust::cli {
namespace {

// Converts colours between unit components, 8-bit channels and hex text. HexDigit answers -1 for a
// character that is no hex digit, which lets the parser refuse the whole text on one bad digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::uint8_t Channel(double component) {
  // Written as a negated test because NaN compares false with everything; `component <= 0` would
  // let it through to lround.
  if (!(component > 0)) return 0;
  if (component >= 1) return 255;
  // lround takes halves away from zero: 0.5 gives 127.5, stored as 128.
  return static_cast<std::uint8_t>(std::lround(component * 255));
}

Rgb FromUnit(double red, double green, double blue) {
  return {Channel(red), Channel(green), Channel(blue)};
}

std::string HexColour(const Rgb& colour) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const int byte : {colour.red, colour.green, colour.blue}) {
    // High digit first: 230 is 14 * 16 + 6, so "e6".
    text += kDigits[byte / 16];
    text += kDigits[byte % 16];
  }
  return text;
}

std::optional<Rgb> ParseHexColour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  Rgb colour;
  std::uint8_t* channels[3] = {&colour.red, &colour.green, &colour.blue};
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[1 + 2 * i]);
    const int low = HexDigit(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    *channels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return colour;
}

}  // namespace heatclust::cli
