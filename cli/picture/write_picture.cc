// SPDX-License-Identifier: MIT
#include "cli/picture/write_picture.h"

#include <stdexcept>
#include <string>

#include "cli/base/asked.h"
#include "cli/base/input_error.h"
#include "cli/picture/backends/cairo_backend.h"
#include "cli/picture/backends/svg_backend.h"

namespace heatclust::cli {
namespace {

// What makes a PNG smaller.
std::string Lower() {
  return "lower " + Named(Asked::kDpi) + ", " + Named(Asked::kWidth) + " or " +
         Named(Asked::kHeight) + ", or write SVG or PDF";
}

}  // namespace

void WritePicture(std::ostream& out, const Picture& picture, const PictureOptions& options) {
  switch (options.format) {
    case Format::kSvg:
      WriteSvg(out, picture);
      return;
    case Format::kPng: {
      // Both limits are tested on the final device pixels before WritePng is called, so a picture
      // that is too large fails with nothing written to `out`.
      const int width = PngPixels(picture.width, options.dpi);
      const int height = PngPixels(picture.height, options.dpi);
      const std::string size = std::to_string(width) + " x " + std::to_string(height);
      if (width > kMaxPngSide || height > kMaxPngSide) {
        throw InputError("the PNG would be " + size + " pixels, more than " +
                         std::to_string(static_cast<int>(kMaxPngSide)) + " a side: " + Lower());
      }
      // Two permitted sides can still make too many pixels: 20000 x 20000 is 400,000,000, above
      // the limit of 268,435,456.
      if (static_cast<double>(width) * height > kMaxPngPixels) {
        throw InputError("the PNG would be " + size + " pixels, more than " +
                         std::to_string(static_cast<long>(kMaxPngPixels)) + " in all: " + Lower());
      }
      WritePng(out, picture, options.dpi, options.threads);
      return;
    }
    case Format::kPdf:
      WritePdf(out, picture);
      return;
    case Format::kHtml:
      break;
  }
  // kHtml ends here. WriteMap sends the page elsewhere before calling, so arriving here is a
  // programming error, hence logic_error and not InputError, which is for what the user can
  // change.
  throw std::logic_error("the interactive page is not a picture of this model");
}

}  // namespace heatclust::cli
