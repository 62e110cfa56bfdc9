// SPDX-License-Identifier: MIT
#include "cli/page/value_encoding.h"

#include <glib.h>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

namespace heatclust::cli {
namespace {

constexpr int kPlanes = 10;

// Digits written by to_chars in its shortest scientific form: d.ddde±x.
ShortestDecimal ParseScientific(const char* begin, const char* end) {
  const bool negative = *begin == '-';
  const char* p = negative ? begin + 1 : begin;
  std::int64_t mantissa = 0;
  int decimals = 0;
  bool after_point = false;
  for (; p != end && *p != 'e'; ++p) {
    if (*p == '.') {
      after_point = true;
    } else {
      mantissa = mantissa * 10 + (*p - '0');
      decimals += after_point ? 1 : 0;
    }
  }
  int exponent = 0;
  (void)std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  exponent -= decimals;
  while (mantissa != 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    ++exponent;
  }
  if (mantissa == 0) exponent = 0;
  return {negative ? -mantissa : mantissa, static_cast<std::int16_t>(exponent)};
}

std::uint64_t ZigZag(std::int64_t m) {
  return (static_cast<std::uint64_t>(m) << 1) ^ static_cast<std::uint64_t>(m >> 63);
}

}  // namespace

ShortestDecimal ToDecimal(double value) {
  if (std::isnan(value)) return {0, kSpecialExponent};
  if (std::isinf(value)) return {value > 0 ? 1 : 2, kSpecialExponent};
  if (value == 0 && std::signbit(value)) return {3, kSpecialExponent};
  char text[32];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  if (error != std::errc()) throw std::runtime_error("cannot format a value");
  return ParseScientific(text, end);
}

std::vector<std::uint8_t> BytePlanes(const std::vector<double>& values) {
  const std::size_t count = values.size();
  std::vector<std::uint8_t> planes(kPlanes * count);
  for (std::size_t k = 0; k < count; ++k) {
    const ShortestDecimal d = ToDecimal(values[k]);
    const std::uint64_t z = ZigZag(d.mantissa);
    for (int b = 0; b < 8; ++b) {
      planes[static_cast<std::size_t>(b) * count + k] = static_cast<std::uint8_t>(z >> (8 * b));
    }
    const auto e = static_cast<std::uint16_t>(d.exponent);
    planes[8 * count + k] = static_cast<std::uint8_t>(e);
    planes[9 * count + k] = static_cast<std::uint8_t>(e >> 8);
  }
  return planes;
}

std::string EncodeValues(const std::vector<double>& values) {
  return DeflateBase64(BytePlanes(values));
}

std::string DeflateBase64(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> packed(size);
  const int status = compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                               Z_DEFAULT_COMPRESSION);
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  if (status != Z_OK) throw std::runtime_error("cannot compress the page's data");
  packed.resize(size);
  return Base64(packed);
}

std::string EncodeTexts(const std::vector<std::string>& texts) {
  std::vector<std::uint8_t> joined;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0) joined.push_back('\n');
    joined.insert(joined.end(), texts[k].begin(), texts[k].end());
  }
  return DeflateBase64(joined);
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  // glib's encoder, as the SVG's cell image uses it (one encoder for both).
  const std::unique_ptr<gchar, decltype(&g_free)> text(g_base64_encode(bytes.data(), bytes.size()),
                                                       g_free);
  if (text == nullptr) throw std::bad_alloc();
  return text.get();
}

}  // namespace heatclust::cli
