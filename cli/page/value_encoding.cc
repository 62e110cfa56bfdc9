// SPDX-License-Identifier: MIT
#include "cli/page/value_encoding.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

#include "cli/base/parallel_blocks.h"
#include "cli/page/zlib_stream.h"

namespace heatclust::cli {
namespace {

// Eight bytes of mantissa and two of exponent per value; the plane numbers 8 and 9 in BytePlanes
// depend on this split.
constexpr int kPlanes = 10;
// Fewer values than this a thread are not worth starting one for.
constexpr std::size_t kLeastValuesPerThread = 1 << 16;
constexpr std::size_t kLeastBase64PerThread = 3 << 18;  // bytes, a multiple of 3

// Digits written by to_chars in its shortest scientific form: d.ddde±x.
ShortestDecimal ParseScientific(const char* begin, const char* end) {
  // For "-1.25e-07" the digits give 125 with two decimals, the exponent -7 becomes -9, and the
  // result is {-125, -9}. Shortest forms have at most 17 digits, so the mantissa cannot overflow.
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
  // from_chars accepts a minus but not a plus, so a plus is stepped over.
  int exponent = 0;
  (void)std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  exponent -= decimals;
  // Without the test for 0 this loop would never end, since 0 % 10 is 0.
  while (mantissa != 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    ++exponent;
  }
  if (mantissa == 0) exponent = 0;
  return {negative ? -mantissa : mantissa, static_cast<std::int16_t>(exponent)};
}

// Moves the sign to the lowest bit, so that small negative numbers keep zero high bytes too: 125
// becomes 250 and -125 becomes 249.
std::uint64_t ZigZag(std::int64_t m) {
  return (static_cast<std::uint64_t>(m) << 1) ^ static_cast<std::uint64_t>(m >> 63);
}

}  // namespace

// The special values must be caught before formatting: ParseScientific expects digits. Finite
// doubles have exponents within a few hundred of 0, so none can collide with kSpecialExponent.
ShortestDecimal ToDecimal(double value) {
  if (std::isnan(value)) return {0, kSpecialExponent};
  if (std::isinf(value)) return {value > 0 ? 1 : 2, kSpecialExponent};
  // An integer mantissa has no negative zero, so the sign would be lost in parsing.
  if (value == 0 && std::signbit(value)) return {3, kSpecialExponent};
  // The longest shortest form, such as "-1.7976931348623157e+308", takes 24 characters.
  char text[32];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  if (error != std::errc()) throw std::runtime_error("cannot format a value");
  return ParseScientific(text, end);
}

// Byte b of value k lies at b * count + k, so threads with separate ranges of k never write the
// same byte and need no lock. With three values and 2.5 at k = 1, the mantissa 25 is coded as 50
// at index 1, and the exponent -1 puts 255 at 25 and 28.
std::vector<std::uint8_t> BytePlanes(const std::vector<double>& values, int threads) {
  const std::size_t count = values.size();
  std::vector<std::uint8_t> planes(kPlanes * count);
  RunInBlocks(count, BlockCount(count, threads, kLeastValuesPerThread),
              [&](std::size_t, std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k) {
                  const ShortestDecimal d = ToDecimal(values[k]);
                  const std::uint64_t z = ZigZag(d.mantissa);
                  for (int b = 0; b < 8; ++b) {
                    planes[static_cast<std::size_t>(b) * count + k] =
                        static_cast<std::uint8_t>(z >> (8 * b));
                  }
                  const auto e = static_cast<std::uint16_t>(d.exponent);
                  planes[8 * count + k] = static_cast<std::uint8_t>(e);
                  planes[9 * count + k] = static_cast<std::uint8_t>(e >> 8);
                }
              });
  return planes;
}

std::string EncodeValues(const std::vector<double>& values, int threads) {
  return DeflateBase64(BytePlanes(values, threads), threads);
}

std::string DeflateBase64(const std::vector<std::uint8_t>& bytes, int threads) {
  std::vector<std::uint8_t> stream;
  // The first callback supplies any requested range of input; the second appends without a lock,
  // so packed parts must arrive one at a time and in stream order.
  WriteZlibStream(
      bytes.size(),
      [&](std::size_t begin, std::size_t end, std::uint8_t* to) {
        std::memcpy(to, bytes.data() + begin, end - begin);
      },
      [&](const std::uint8_t* packed, std::size_t size) {
        stream.insert(stream.end(), packed, packed + size);
      },
      threads);
  return Base64(stream, threads);
}

std::string EncodeTexts(const std::vector<std::string>& texts, int threads) {
  std::vector<std::uint8_t> joined;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // Separators go only between texts, so empty texts keep their places. No texts and one empty
    // text both give zero bytes; PageDataJson writes null for an empty list instead.
    if (k > 0) joined.push_back('\n');
    joined.insert(joined.end(), texts[k].begin(), texts[k].end());
  }
  return DeflateBase64(joined, threads);
}

std::string Base64(const std::vector<std::uint8_t>& bytes, int threads) {
  // In blocks of whole 3-byte groups, so that the blocks' texts join into
  // the whole's.
  const std::size_t groups = (bytes.size() + 2) / 3;
  // Groups are rounded up, so 4 bytes make 2 groups and 8 characters. The text has its full size
  // beforehand, letting each block write at its own offset, 4 * first.
  std::string text(4 * groups, '\0');
  RunInBlocks(groups, BlockCount(groups, threads, kLeastBase64PerThread / 3),
              [&](std::size_t, std::size_t first, std::size_t last) {
                const std::size_t begin = 3 * first;
                // Only the last block can end in a partial group, so padding appears only at the
                // end of the text.
                const std::size_t end = std::min(bytes.size(), 3 * last);
                if (begin == end) return;
                // glib's encoder, as the SVG's cell image uses it (one
                // encoder for both).
                const std::unique_ptr<gchar, decltype(&g_free)> block(
                    g_base64_encode(bytes.data() + begin, end - begin), g_free);
                if (block == nullptr) throw std::bad_alloc();
                // Copies the characters without glib's terminating null, which would overwrite the
                // next block's first character.
                std::memcpy(text.data() + 4 * first, block.get(), 4 * (last - first));
              });
  return text;
}

}  // namespace heatclust::cli
