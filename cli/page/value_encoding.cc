// SPDX-License-Identifier: MIT
#include "cli/page/value_encoding.h"

#include <glib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

#include "cli/base/parallel_blocks.h"

namespace heatclust::cli {
namespace {

constexpr int kPlanes = 10;
constexpr std::size_t kWindow = 32768;  // deflate's reach back
// zlib's fastest level: 2.4 times as fast as its default on the value
// planes, for 3 % more bytes.
constexpr int kLevel = 1;
// Fewer values than this a thread are not worth starting one for.
constexpr std::size_t kLeastValuesPerThread = 1 << 16;
constexpr std::size_t kLeastBase64PerThread = 3 << 18;  // bytes, a multiple of 3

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

// Bytes [begin, end) as raw deflate blocks, primed with the bytes just
// before them (which a reader of the joined stream has just written), ended
// by a sync flush (byte-aligned, not final) unless they are the last.
std::vector<std::uint8_t> DeflatePiece(const std::vector<std::uint8_t>& bytes, std::size_t begin,
                                       std::size_t end, bool last) {
  z_stream z{};
  const int opened = deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  if (opened == Z_MEM_ERROR) throw std::bad_alloc();
  if (opened != Z_OK) throw std::runtime_error("cannot compress the page's data");
  const std::unique_ptr<z_stream, decltype(&deflateEnd)> closer(&z, deflateEnd);
  const std::size_t window = std::min(begin, kWindow);
  if (window > 0 &&
      deflateSetDictionary(&z, bytes.data() + begin - window, static_cast<uInt>(window)) != Z_OK) {
    throw std::runtime_error("cannot compress the page's data");
  }
  // deflateBound covers the blocks; the flush's empty block and slack on top.
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(end - begin)) + 64);
  z.next_in = const_cast<Bytef*>(bytes.data() + begin);  // zlib reads, never writes, its input
  z.avail_in = static_cast<uInt>(end - begin);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  const bool complete = last ? status == Z_STREAM_END : status == Z_OK && z.avail_out > 0;
  if (!complete || z.avail_in != 0) throw std::runtime_error("cannot compress the page's data");
  out.resize(out.size() - z.avail_out);
  return out;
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
  const std::size_t pieces =
      std::max<std::size_t>(1, (bytes.size() + kDeflatePiece - 1) / kDeflatePiece);
  std::vector<std::vector<std::uint8_t>> packed(pieces);
  std::vector<uLong> checks(pieces);
  // Pieces claimed one at a time: their cost differs tenfold between planes
  // (an exponent plane's long runs of matches are the slowest).
  std::atomic<std::size_t> next{0};
  RunInBlocks(pieces, BlockCount(pieces, threads, 1), [&](std::size_t, std::size_t, std::size_t) {
    for (std::size_t k = next++; k < pieces; k = next++) {
      const std::size_t begin = k * kDeflatePiece;
      const std::size_t end = std::min(bytes.size(), begin + kDeflatePiece);
      packed[k] = DeflatePiece(bytes, begin, end, k + 1 == pieces);
      checks[k] =
          adler32(adler32(0, nullptr, 0), bytes.data() + begin, static_cast<uInt>(end - begin));
    }
  });
  // The zlib header (deflate, 32 KiB window, the fastest level, no
  // dictionary), the pieces, then the Adler-32 of all the bytes.
  std::vector<std::uint8_t> stream = {0x78, 0x01};
  uLong check = adler32(0, nullptr, 0);
  for (std::size_t k = 0; k < pieces; ++k) {
    stream.insert(stream.end(), packed[k].begin(), packed[k].end());
    const std::size_t begin = k * kDeflatePiece;
    const std::size_t length = std::min(bytes.size(), begin + kDeflatePiece) - begin;
    check = adler32_combine(check, checks[k], static_cast<z_off_t>(length));
  }
  for (int shift = 24; shift >= 0; shift -= 8) {
    stream.push_back(static_cast<std::uint8_t>(check >> shift));
  }
  return Base64(stream, threads);
}

std::string EncodeTexts(const std::vector<std::string>& texts, int threads) {
  std::vector<std::uint8_t> joined;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0) joined.push_back('\n');
    joined.insert(joined.end(), texts[k].begin(), texts[k].end());
  }
  return DeflateBase64(joined, threads);
}

std::string Base64(const std::vector<std::uint8_t>& bytes, int threads) {
  // In blocks of whole 3-byte groups, so that the blocks' texts join into
  // the whole's.
  const std::size_t groups = (bytes.size() + 2) / 3;
  std::string text(4 * groups, '\0');
  RunInBlocks(groups, BlockCount(groups, threads, kLeastBase64PerThread / 3),
              [&](std::size_t, std::size_t first, std::size_t last) {
                const std::size_t begin = 3 * first;
                const std::size_t end = std::min(bytes.size(), 3 * last);
                if (begin == end) return;
                // glib's encoder, as the SVG's cell image uses it (one
                // encoder for both).
                const std::unique_ptr<gchar, decltype(&g_free)> block(
                    g_base64_encode(bytes.data() + begin, end - begin), g_free);
                if (block == nullptr) throw std::bad_alloc();
                std::memcpy(text.data() + 4 * first, block.get(), 4 * (last - first));
              });
  return text;
}

}  // namespace heatclust::cli
