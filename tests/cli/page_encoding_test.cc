// SPDX-License-Identifier: MIT
// The page's deflated data: one zlib stream that inflates back to the
// bytes, and the same text on every thread count, across the pieces it is
// deflated in and the groups of pieces held at a time.
#include <glib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cli/page/value_encoding.h"
#include "cli/page/zlib_stream.h"

namespace heatclust::cli {
namespace {

std::vector<std::uint8_t> Inflated(const std::string& text, std::size_t expected) {
  gsize length = 0;
  const std::unique_ptr<guchar, decltype(&g_free)> packed(g_base64_decode(text.c_str(), &length),
                                                          g_free);
  std::vector<std::uint8_t> bytes(expected + 1);
  uLongf size = static_cast<uLongf>(bytes.size());
  // One stream: uncompress refuses trailing or missing parts and a wrong
  // checksum.
  EXPECT_EQ(uncompress(bytes.data(), &size, packed.get(), static_cast<uLong>(length)), Z_OK);
  bytes.resize(size);
  return bytes;
}

// Bytes as the planes hold them: runs of a few values (matches reaching
// into the previous piece) and noise.
std::vector<std::uint8_t> Planes(std::size_t size) {
  std::mt19937 random(27);
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t k = 0; k < size; ++k) {
    bytes[k] = (k / 4096) % 2 == 0 ? static_cast<std::uint8_t>(random() % 3)
                                   : static_cast<std::uint8_t>(random());
  }
  return bytes;
}

TEST(DeflateBase64, OneStreamTheSameOnEveryThreadCount) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, kDeflatePiece - 1, kDeflatePiece, kDeflatePiece + 1,
        5 * kDeflatePiece + 17, 130 * kDeflatePiece + 5}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> bytes = Planes(size);
    const std::string one = DeflateBase64(bytes, 1);
    EXPECT_EQ(Inflated(one, size), bytes);
    for (const int threads : {2, 3, 8}) EXPECT_EQ(DeflateBase64(bytes, threads), one) << threads;
  }
}

TEST(Base64, BlocksJoinIntoTheWholeText) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{2}, std::size_t{3 << 20},
                                 std::size_t{(3 << 20) + 1}, std::size_t{(3 << 20) + 2}}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> bytes = Planes(size);
    const std::unique_ptr<gchar, decltype(&g_free)> whole(g_base64_encode(bytes.data(), size),
                                                          g_free);
    for (const int threads : {1, 2, 3, 8}) EXPECT_EQ(Base64(bytes, threads), whole.get());
  }
}

TEST(BytePlanes, TheSameOnEveryThreadCount) {
  std::mt19937_64 random(27);
  std::normal_distribution<double> normal;
  std::vector<double> values(300001);
  for (double& v : values) v = normal(random);
  values[7] = std::numeric_limits<double>::quiet_NaN();
  values[200000] = -0.0;
  const std::vector<std::uint8_t> one = BytePlanes(values, 1);
  for (const int threads : {2, 3, 8}) EXPECT_EQ(BytePlanes(values, threads), one) << threads;
}

}  // namespace
}  // namespace heatclust::cli
