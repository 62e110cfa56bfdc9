// SPDX-License-Identifier: MIT
#include "cli/base/number_format.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "cli/base/input_error.h"
#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

// Parses a printf-like format into fields and applies them with std::to_chars. Parse checks the
// whole text first, then walks it once with a shared position `at` that each reader moves past
// what it consumed: literal, flags, width, precision, type, literal. Every refusal throws, so
// Format can rely on the ranges Parse enforced.
constexpr int kMaxWidth = 99;
// Format's buffer depends on this limit: the largest double takes 309 digits, and with a sign, a
// point and 40 decimals that makes 351 of its 400 characters.
constexpr int kMaxPrecision = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void Refuse(std::string_view text, const std::string& problem) {
  throw InputError("--number-format " + Quoted(text) + ": " + problem);
}

// The text around the conversion is drawn in every cell and joined by line
// feeds in the page, so it must be one line of UTF-8 text.
void RequireOneLineOfText(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // Where plain char is signed, bytes from 0x80 up would be negative and pass for control
    // characters without the cast.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7f) Refuse(text, "a control character is not allowed");
    if (byte < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) Refuse(text, "the text is not UTF-8");
    at += length;
  }
}

// Reads up to two digits at `at`; the value, or -1 when there is none.
int ReadSmallNumber(std::string_view text, std::size_t& at, int largest, const char* what) {
  if (at >= text.size() || !IsDigit(text[at])) return -1;
  int value = 0;
  while (at < text.size() && IsDigit(text[at])) {
    value = value * 10 + (text[at++] - '0');
    // Checked after each digit, so a long run of digits is refused before the int can overflow:
    // for a width, 100 stops at its third digit.
    if (value > largest) Refuse(text, std::string(what) + " above " + std::to_string(largest));
  }
  return value;
}

// Literal text with "%%" for a percent sign; stops at a lone '%'.
std::string ReadLiteral(std::string_view text, std::size_t& at) {
  std::string literal;
  while (at < text.size()) {
    if (text[at] != '%') {
      literal += text[at++];
    } else if (at + 1 < text.size() && text[at + 1] == '%') {
      literal += '%';
      at += 2;
    } else {
      break;
    }
  }
  return literal;
}

std::chars_format CharsFormat(char type) {
  if (type == 'e' || type == 'E') return std::chars_format::scientific;
  if (type == 'g' || type == 'G') return std::chars_format::general;
  // Both f and F come here; to_chars writes small letters, and Format raises them for the capital
  // types.
  return std::chars_format::fixed;
}

}  // namespace

std::string SignificantText(double value) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string ShortestText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating NUL, so the end has to come from result.ptr.
  return std::string(buffer, result.ptr);
}

NumberFormat NumberFormat::Parse(std::string_view text) {
  RequireOneLineOfText(text);
  NumberFormat format;
  std::size_t at = 0;
  format.prefix_ = ReadLiteral(text, at);
  if (at >= text.size()) Refuse(text, "no conversion such as %.2f");
  ++at;
  // Flags may come in any order and repeat. A leading 0 is taken here, so %08.2f sets zeros_ and
  // leaves 8 as the width.
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '-') {
      format.left_ = true;
    } else if (c == '+') {
      format.plus_ = true;
    } else if (c == ' ') {
      format.space_ = true;
    } else if (c == '0') {
      format.zeros_ = true;
    } else {
      break;
    }
  }
  format.width_ = std::max(0, ReadSmallNumber(text, at, kMaxWidth, "a width"));
  if (at < text.size() && text[at] == '.') {
    ++at;
    // A point without digits means precision 0, as in C; without a point the default of 6 stays.
    format.precision_ = std::max(0, ReadSmallNumber(text, at, kMaxPrecision, "a precision"));
  }
  if (at >= text.size()) Refuse(text, "the conversion has no type (f, e or g)");
  const char type = text[at++];
  if (std::string_view("fFeEgG").find(type) == std::string_view::npos) {
    Refuse(text, std::string("'") + type +
                     "' is not a conversion for numbers: use f, e or g (F, E, G for capitals); "
                     "flags are - + space 0");
  }
  format.type_ = type;
  format.suffix_ = ReadLiteral(text, at);
  // ReadLiteral stops short of the end only at a lone '%', so anything left would start a second
  // conversion.
  if (at < text.size()) Refuse(text, "only one conversion is allowed (write %% for a '%')");
  return format;
}

std::string NumberFormat::Format(double value) const {
  // Fixed notation of the largest double at the largest precision fits.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, CharsFormat(type_), precision_);
  std::string digits(buffer, result.ptr);
  if (type_ >= 'A' && type_ <= 'Z') {
    for (char& c : digits) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  std::string sign;
  // The sign is split off so that zeros can go between it and the digits: -1.5 under %07.2f has 5
  // characters used and 2 to pad, giving -001.50.
  if (!digits.empty() && digits[0] == '-') {
    sign = "-";
    digits.erase(0, 1);
  } else if (plus_) {
    sign = "+";
  } else if (space_) {
    sign = " ";
  }
  const std::size_t used = sign.size() + digits.size();
  // Compared before subtracting, since the unsigned difference would wrap when the number is wider
  // than the width.
  const std::size_t pad = static_cast<std::size_t>(width_) > used ? width_ - used : 0;
  std::string body;
  if (left_) {
    body = sign + digits + std::string(pad, ' ');
  } else if (zeros_ && std::isfinite(value)) {
    // Infinity and NaN are padded with spaces instead, and left_ wins over zeros_.
    body = sign + std::string(pad, '0') + digits;
  } else {
    body = std::string(pad, ' ') + sign + digits;
  }
  return prefix_ + body + suffix_;
}

}  // namespace heatclust::cli
