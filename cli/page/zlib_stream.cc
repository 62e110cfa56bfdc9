// SPDX-License-Identifier: MIT
#include "cli/page/zlib_stream.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "cli/base/parallel_blocks.h"

namespace heatclust::cli {
namespace {

constexpr std::size_t kWindow = 32768;     // deflate's reach back
constexpr std::size_t kPiecesAGroup = 64;  // 16 MiB of input in memory at a time

[[noreturn]] void Refused(int status) {
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  throw std::runtime_error("zlib cannot deflate the data");
}

struct Piece {
  std::vector<std::uint8_t> packed;
  uLong check = 0;  // Adler-32 of the piece's input
};

// Input bytes [begin, end) as raw deflate blocks, primed with the bytes
// just before them (which a reader of the joined stream has just written),
// ended by a sync flush (byte-aligned, not final) unless they are the last.
Piece DeflatePiece(const StreamSource& source, std::size_t begin, std::size_t end, bool last) {
  const std::size_t window = std::min(begin, kWindow);
  std::vector<std::uint8_t> input(window + end - begin);
  // An empty input (an empty stream's one piece) has no bytes to fetch.
  if (!input.empty()) source(begin - window, end, input.data());
  z_stream z{};
  const int opened = deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  if (opened != Z_OK) Refused(opened);
  const std::unique_ptr<z_stream, decltype(&deflateEnd)> closer(&z, deflateEnd);
  if (window > 0) {
    const int primed = deflateSetDictionary(&z, input.data(), static_cast<uInt>(window));
    if (primed != Z_OK) Refused(primed);
  }
  Piece piece;
  // deflateBound covers the blocks; the flush's empty block and slack on top.
  piece.packed.resize(deflateBound(&z, static_cast<uLong>(end - begin)) + 64);
  z.next_in = input.data() + window;
  z.avail_in = static_cast<uInt>(end - begin);
  z.next_out = piece.packed.data();
  z.avail_out = static_cast<uInt>(piece.packed.size());
  const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool complete = last ? status == Z_STREAM_END : status == Z_OK && z.avail_out > 0;
  if (!complete || z.avail_in != 0) Refused(status);
  piece.packed.resize(piece.packed.size() - z.avail_out);
  piece.check =
      adler32(adler32(0, nullptr, 0), input.data() + window, static_cast<uInt>(end - begin));
  return piece;
}

}  // namespace

void WriteZlibStream(std::size_t size, const StreamSource& source, const StreamSink& sink,
                     int threads) {
  // The zlib header: deflate, 32 KiB window, the fastest level, no
  // dictionary.
  const std::uint8_t header[] = {0x78, 0x01};
  sink(header, sizeof header);
  const std::size_t pieces = std::max<std::size_t>(1, (size + kDeflatePiece - 1) / kDeflatePiece);
  uLong check = adler32(0, nullptr, 0);
  for (std::size_t first = 0; first < pieces; first += kPiecesAGroup) {
    const std::size_t count = std::min(kPiecesAGroup, pieces - first);
    std::vector<Piece> group(count);
    // Pieces claimed one at a time, for their costs differ.
    std::atomic<std::size_t> next{0};
    RunInBlocks(count, BlockCount(count, threads, 1), [&](std::size_t, std::size_t, std::size_t) {
      for (std::size_t k = next++; k < count; k = next++) {
        const std::size_t begin = (first + k) * kDeflatePiece;
        const std::size_t end = std::min(size, begin + kDeflatePiece);
        group[k] = DeflatePiece(source, begin, end, first + k + 1 == pieces);
      }
    });
    for (std::size_t k = 0; k < count; ++k) {
      sink(group[k].packed.data(), group[k].packed.size());
      const std::size_t begin = (first + k) * kDeflatePiece;
      const std::size_t length = std::min(size, begin + kDeflatePiece) - begin;
      check = adler32_combine(check, group[k].check, static_cast<z_off_t>(length));
    }
  }
  std::uint8_t trailer[4];
  for (int b = 0; b < 4; ++b) trailer[b] = static_cast<std::uint8_t>(check >> (24 - 8 * b));
  sink(trailer, sizeof trailer);
}

}  // namespace heatclust::cli
