// SPDX-License-Identifier: MIT
// The matrix's values in the compact form the page reads back exactly: each
// value as its shortest decimal mantissa and exponent, split into byte
// planes (those of a short mantissa's high bytes deflate to almost
// nothing), deflated and written in base64.
#ifndef HEATCLUST_CLI_PAGE_VALUE_ENCODING_H_
#define HEATCLUST_CLI_PAGE_VALUE_ENCODING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace heatclust::cli {

// A value as m * 10^e, the shortest such decimal that reads back to the
// same double (|m| < 10^17, no trailing decimal zero; 0 is m = 0, e = 0).
// NaN, the infinities and -0 take exponent kSpecialExponent with m 0, 1, 2
// and 3.
struct ShortestDecimal {
  std::int64_t mantissa;
  std::int16_t exponent;
};
inline constexpr std::int16_t kSpecialExponent = 32767;

ShortestDecimal ToDecimal(double value);

// Ten planes of one byte per value: the zigzag-coded mantissa's eight bytes
// from the lowest, then the exponent's two (two's complement, low byte
// first). Built on at most `threads` threads.
std::vector<std::uint8_t> BytePlanes(const std::vector<double>& values, int threads = 1);

// The planes deflated with zlib (the "deflate" format of the browser's
// DecompressionStream), in base64, on at most `threads` threads; the same
// bytes for every thread count. Throws std::bad_alloc when zlib runs out of
// memory.
std::string EncodeValues(const std::vector<double>& values, int threads = 1);

// Base64 without line breaks, on at most `threads` threads.
std::string Base64(const std::vector<std::uint8_t>& bytes, int threads = 1);

// `bytes` deflated as one zlib stream (WriteZlibStream), in base64 (as
// EncodeValues writes its planes), on at most `threads` threads.
std::string DeflateBase64(const std::vector<std::uint8_t>& bytes, int threads = 1);

// Texts joined by line feeds (none may hold one), deflated, in base64.
std::string EncodeTexts(const std::vector<std::string>& texts, int threads = 1);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PAGE_VALUE_ENCODING_H_
