// SPDX-License-Identifier: MIT
// An opaque cairo image as a PNG file, written by libpng without row
// filters at zlib's fastest level: on heat maps (runs of few colours) that
// is a third of the time and about two thirds of the bytes of cairo's own
// writer, whose adaptive filters at the default level cost most of a large
// picture's drawing time.
#ifndef HEATCLUST_CLI_PICTURE_BACKENDS_PNG_ENCODER_H_
#define HEATCLUST_CLI_PICTURE_BACKENDS_PNG_ENCODER_H_

#include <cairo.h>

#include <ostream>

namespace heatclust::cli {

// Writes `surface` (CAIRO_FORMAT_RGB24, flushed) into `out` as an 8-bit RGB
// PNG; throws std::runtime_error when the stream fails or libpng refuses.
void WriteSurfacePng(cairo_surface_t* surface, std::ostream& out);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_BACKENDS_PNG_ENCODER_H_
