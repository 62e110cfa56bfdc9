// SPDX-License-Identifier: MIT
// Draws a Picture as an SVG document of our own: each group a <g> with its
// id, labels and legend text as <text> elements (searchable, editable in
// a vector editor), the cell image as an embedded PNG drawn unsmoothed.
#ifndef HEATCLUST_CLI_PICTURE_BACKENDS_SVG_BACKEND_H_
#define HEATCLUST_CLI_PICTURE_BACKENDS_SVG_BACKEND_H_

#include <ostream>
#include <string>

#include "cli/picture/picture.h"

namespace heatclust::cli {

void WriteSvg(std::ostream& out, const Picture& picture);

// Valid UTF-8 text with XML's markup characters escaped.
std::string XmlEscape(const std::string& text);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_BACKENDS_SVG_BACKEND_H_
