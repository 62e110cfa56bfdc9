// SPDX-License-Identifier: MIT
// Cairo's side of the pixels: the cell image as a cairo surface and as PNG
// bytes, and the callback through which cairo writes a
// PNG or PDF into a stream.
#ifndef HEATCLUST_CLI_PICTURE_BACKENDS_CAIRO_IMAGE_H_
#define HEATCLUST_CLI_PICTURE_BACKENDS_CAIRO_IMAGE_H_

#include <cairo.h>

#include <memory>
#include <ostream>
#include <string>

#include "cli/picture/picture.h"

namespace heatclust::cli {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Throws std::runtime_error naming `what` unless the surface is sound.
void CheckSurface(cairo_surface_t* surface, const char* what);

// The raster's pixels in an opaque image surface of its own size.
Surface RasterSurface(const Raster& raster);

// For cairo's *_for_stream: `closure` is a
// std::ostream*, and a failed write is reported to cairo as one.
cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length);

// The raster as the bytes of a PNG file.
std::string EncodePng(const Raster& raster);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_BACKENDS_CAIRO_IMAGE_H_
