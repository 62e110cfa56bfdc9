// SPDX-License-Identifier: MIT
#include "cli/base/printable.h"

#include <cstddef>

namespace heatclust::cli {
namespace {

// Rewrites text so that control bytes and malformed UTF-8 show as visible escapes. Printable walks
// the bytes, asks Utf8SequenceLength how many belong together, and copies that many or escapes
// one.
void AppendHex(std::string& out, unsigned char byte) {
  const char* digits = "0123456789abcdef";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Only the second byte's range depends on the lead: E0 80 would begin an overlong form, ED A0
    // a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, or a sequence cut off by the end of the text would be read
  // past it.
  if (at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  }
  return length;
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Doubled so that a typed \x1b stays distinct from an escaped byte.
    if (c == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    const bool control = c < 0x20 || c == 0x7F;
    std::size_t length = c < 0x80 ? (control ? 0 : 1) : Utf8SequenceLength(text, i);
    // C2 80 .. C2 9F encode the C1 controls, which terminals act on too.
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) length = 0;
    if (length == 0) {
      // Only one byte is escaped before the scan resumes, so C2 9B becomes \xc2 and then, as a
      // stray continuation byte, \x9b.
      AppendHex(out, c);
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return "'" + Printable(text) + "'"; }

}  // namespace heatclust::cli
