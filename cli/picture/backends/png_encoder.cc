// SPDX-License-Identifier: MIT
#include "cli/picture/backends/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "cli/base/zlib_stream.h"

namespace heatclust::cli {
namespace {

constexpr std::size_t kIdatSize = std::size_t{1} << 20;  // stream bytes a chunk

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One chunk: its length, type, data and the CRC-32 of type and data.
void WriteChunk(std::ostream& out, const char (&type)[5], const std::uint8_t* data,
                std::size_t size) {
  std::vector<std::uint8_t> head;
  PutBigEndian(head, static_cast<std::uint32_t>(size));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(crc32(0, nullptr, 0), head.data() + 4, 4);
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  std::vector<std::uint8_t> tail;
  PutBigEndian(tail, static_cast<std::uint32_t>(crc));
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  if (!out) throw std::runtime_error("cannot write the PNG");
}

}  // namespace

void WriteSurfacePng(cairo_surface_t* surface, int threads, std::ostream& out) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.write(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  // 8 bits a channel, RGB, deflate, adaptive filtering (each row says its
  // filter: none), no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  WriteChunk(out, "IHDR", header.data(), header.size());
  // Each row: its filter type (0, none), then R, G, B of each pixel; cairo's
  // RGB24 pixel is a native-endian 32-bit 0x00RRGGBB.
  const std::size_t row_bytes = 3 * static_cast<std::size_t>(width) + 1;
  const auto source = [&](std::size_t begin, std::size_t end, std::uint8_t* to) {
    for (std::size_t at = begin; at < end;) {
      const std::size_t y = at / row_bytes;
      const std::size_t stop = std::min(end, (y + 1) * row_bytes);
      const unsigned char* row = data + y * stride;
      for (std::size_t k = at - y * row_bytes; k < stop - y * row_bytes; ++k) {
        if (k == 0) {
          *to++ = 0;
          continue;
        }
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, row + 4 * ((k - 1) / 3), sizeof pixel);
        *to++ = static_cast<std::uint8_t>(pixel >> (16 - 8 * ((k - 1) % 3)));
      }
      at = stop;
    }
  };
  std::vector<std::uint8_t> pending;
  const auto sink = [&](const std::uint8_t* bytes, std::size_t size) {
    pending.insert(pending.end(), bytes, bytes + size);
    if (pending.size() >= kIdatSize) {
      WriteChunk(out, "IDAT", pending.data(), pending.size());
      pending.clear();
    }
  };
  WriteZlibStream(row_bytes * static_cast<std::size_t>(height), source, sink, threads);
  WriteChunk(out, "IDAT", pending.data(), pending.size());
  WriteChunk(out, "IEND", nullptr, 0);
}

}  // namespace heatclust::cli
