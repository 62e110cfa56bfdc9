// SPDX-License-Identifier: MIT
#include "cli/picture/backends/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <stdexcept>
#include <string>

namespace heatclust::cli {
namespace {

struct Sink {
  std::ostream* out;
  const char* error;  // libpng's message, if it stopped
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  if (!*sink->out) png_error(png, "cannot write the stream");
}

void Flush(png_structp /*png*/) {}

// libpng reports an error by a long jump back to the setjmp in Encode; no
// object with a destructor lives between the two.
void Fail(png_structp png, png_const_charp message) {
  static_cast<Sink*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void Warn(png_structp /*png*/, png_const_charp /*message*/) {}

// True when the whole file was written; else sink.error says why.
bool Encode(png_structp png, png_infop info, Sink& sink, const unsigned char* data, int width,
            int height, int stride) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &sink, WriteBytes, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  // Cairo's RGB24 pixel is a native-endian 32-bit 0x00RRGGBB.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
  png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
  for (int y = 0; y < height; ++y) {
    // libpng reads, never writes, the rows it is given.
    png_write_row(png, const_cast<png_bytep>(data + static_cast<std::ptrdiff_t>(y) * stride));
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void WriteSurfacePng(cairo_surface_t* surface, std::ostream& out) {
  Sink sink{&out, nullptr};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Fail, Warn);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("cannot write the PNG: out of memory");
  }
  const bool written =
      Encode(png, info, sink, cairo_image_surface_get_data(surface),
             cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
             cairo_image_surface_get_stride(surface));
  png_destroy_write_struct(&png, &info);
  if (!written) {
    throw std::runtime_error(std::string("cannot write the PNG: ") +
                             (sink.error != nullptr ? sink.error : "libpng stopped"));
  }
}

}  // namespace heatclust::cli
