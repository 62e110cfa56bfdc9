// SPDX-License-Identifier: MIT
// An opaque cairo image as a PNG file (8-bit RGB), its pixel rows without
// filters deflated on the run's threads (WriteZlibStream), the same bytes
// for every thread count. Against cairo's own writer (libpng, adaptive
// filters, zlib's default level), a heat map's picture takes a third of the
// bytes fewer (its rows repeat few colours, which filters turn into noise)
// and a small part of the time.
#ifndef HEATCLUST_CLI_PICTURE_BACKENDS_PNG_ENCODER_H_
#define HEATCLUST_CLI_PICTURE_BACKENDS_PNG_ENCODER_H_

#include <cairo.h>

#include <ostream>

namespace heatclust::cli {

// Writes `surface` (CAIRO_FORMAT_RGB24, flushed) into `out` on at most
// `threads` threads; throws std::runtime_error when the stream fails.
void WriteSurfacePng(cairo_surface_t* surface, int threads, std::ostream& out);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_BACKENDS_PNG_ENCODER_H_
