// SPDX-License-Identifier: MIT
// Draws a Picture through cairo (text laid out by pango in the font the
// layout measured): as a PNG at a chosen resolution, or as a PDF whose
// page has the picture's size at 96 picture units to the inch. The bytes
// go to a stream through cairo's write callback.
#ifndef HEATCLUST_CLI_PICTURE_BACKENDS_CAIRO_BACKEND_H_
#define HEATCLUST_CLI_PICTURE_BACKENDS_CAIRO_BACKEND_H_

#include <ostream>

#include "cli/picture/picture.h"

namespace heatclust::cli {

// The PNG's pixel size: the picture's size in units times dpi / 96,
// rounded up.
int PngPixels(double extent, double dpi);

// Throw std::runtime_error when cairo fails or the stream does.
// Encoded on at most `threads` threads; the same bytes for every count.
void WritePng(std::ostream& out, const Picture& picture, double dpi, int threads);
void WritePdf(std::ostream& out, const Picture& picture);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_BACKENDS_CAIRO_BACKEND_H_
