// SPDX-License-Identifier: MIT
// Bytes deflated as one zlib stream on several threads, the same bytes for
// every thread count: the input is deflated in fixed pieces, each on its
// own thread, primed with the 32 KiB before it and ended byte-aligned (a
// sync flush), so that the pieces join into one stream whatever the count.
// zlib's fastest level: on the page's value planes 2.4 times as fast as its
// default for 3 % more bytes.
#ifndef HEATCLUST_CLI_PAGE_ZLIB_STREAM_H_
#define HEATCLUST_CLI_PAGE_ZLIB_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <functional>

namespace heatclust::cli {

// The pieces' size: fine enough that threads claiming one at a time share
// out pieces whose cost differs tenfold (long runs of matches are slowest).
inline constexpr std::size_t kDeflatePiece = std::size_t{1} << 18;

// Input bytes [begin, end) into `to`; called from several threads at once.
using StreamSource = std::function<void(std::size_t begin, std::size_t end, std::uint8_t* to)>;
// The next bytes of the stream, in order, on the calling thread.
using StreamSink = std::function<void(const std::uint8_t* bytes, std::size_t size)>;

// The `size` bytes that `source` gives, as a zlib stream (RFC 1950) handed
// to `sink` a group of pieces at a time (so that neither the input nor the
// stream need be whole in memory), on at most `threads` threads. Throws
// std::bad_alloc when zlib runs out of memory; what the source or the sink
// throws is passed on.
void WriteZlibStream(std::size_t size, const StreamSource& source, const StreamSink& sink,
                     int threads);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PAGE_ZLIB_STREAM_H_
