// SPDX-License-Identifier: MIT
#include "cli/picture/backends/cairo_image.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "cli/picture/backends/png_encoder.h"

namespace heatclust::cli {

void CheckSurface(cairo_surface_t* surface, const char* what) {
  // Cairo's create functions return no null pointer on failure but a surface in an error state, so
  // the status is what to test.
  const cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
  }
}

Surface RasterSurface(const Raster& raster) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, raster.columns, raster.rows));
  CheckSurface(surface.get(), "cannot make the cell image");
  // Cairo must complete pending drawing before its pixels are touched directly, and be told
  // afterwards, by the mark_dirty below, that they have changed.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < raster.rows; ++y) {
    // Rows are stepped by cairo's stride, which need not equal 4 bytes times the columns.
    auto* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < raster.columns; ++x) {
      const Rgb& c = raster.pixels[static_cast<std::size_t>(y) * raster.columns + x];
      // Red 255, green 128 and blue 0 pack into 0x00FF8000. The value is stored as a native
      // integer, so the byte order in memory follows the machine.
      const std::uint32_t pixel =
          (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | std::uint32_t{c.blue};
      std::memcpy(row + 4 * static_cast<std::ptrdiff_t>(x), &pixel, sizeof pixel);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  // The stream's state is tested after each chunk, so an earlier failure is reported too.
  return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Encodes into memory, for callers that embed the bytes; failures of the surface or the encoder
// pass through as exceptions.
std::string EncodePng(const Raster& raster) {
  const Surface surface = RasterSurface(raster);
  std::ostringstream bytes;
  WriteSurfacePng(surface.get(), bytes);
  return bytes.str();
}

}  // namespace heatclust::cli
