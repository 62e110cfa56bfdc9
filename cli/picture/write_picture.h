// SPDX-License-Identifier: MIT
// The picture in the format asked for: SVG by our own writer, PNG and PDF
// through cairo.
#ifndef HEATCLUST_CLI_PICTURE_WRITE_PICTURE_H_
#define HEATCLUST_CLI_PICTURE_WRITE_PICTURE_H_

#include <ostream>

#include "cli/picture/picture.h"
#include "cli/picture/picture_options.h"

namespace heatclust::cli {

// `options.format` is SVG, PNG or PDF. Throws InputError when the PNG
// would exceed cairo's 32767 pixels a side, std::runtime_error when a
// write fails.
void WritePicture(std::ostream& out, const Picture& picture, const PictureOptions& options);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_WRITE_PICTURE_H_
