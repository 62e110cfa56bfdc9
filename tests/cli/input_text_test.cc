// SPDX-License-Identifier: MIT
// gzip input decompressed under its bound: a compressed file that would
// grow past it (a "decompression bomb") is refused once the bound is
// reached, whatever its lines, and one just within it is read whole.
#include "cli/input/input_text.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "cli/base/input_error.h"

namespace heatclust::cli {
namespace {

std::string Gzip(const std::string& text) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  (void)deflateEnd(&stream);
  return out;
}

TEST(Gunzip, RefusesWhatGrowsPastItsBound) {
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "1,2\n";  // 400,000 bytes
  const std::string bomb = Gzip(lines);
  ASSERT_LT(bomb.size(), 4000U);
  EXPECT_EQ(Gunzip(bomb, "in.gz", lines.size()), lines);
  try {
    (void)Gunzip(bomb, "in.gz", 100000);
    ADD_FAILURE() << "not refused";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()),
              "in.gz: decompresses to more than 100000 bytes, the most read from compressed "
              "input: decompress it first (gunzip) to read it");
  }
  // Newlines alone compress best of all; the bound holds for them too.
  EXPECT_THROW((void)Gunzip(Gzip(std::string(1 << 20, '\n')), "in.gz", 1 << 19), InputError);
}

TEST(Gunzip, StopsInsideALineTooLongForTheReader) {
  const std::string zeros = Gzip(std::string(kLongestLine + (1 << 20), '0'));
  const std::string read = Gunzip(zeros, "in.gz", kLargestDecompressed);
  EXPECT_GT(read.size(), kLongestLine);
  EXPECT_LT(read.size(), kLongestLine + (1 << 20));
}

}  // namespace
}  // namespace heatclust::cli
