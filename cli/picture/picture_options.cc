// SPDX-License-Identifier: MIT
#include "cli/picture/picture_options.h"

#include <sys/stat.h>

#include <cctype>

#include "cli/base/input_error.h"

namespace heatclust::cli {

// Ties the picture formats to their short names and to file extensions. FormatNamed matches
// lower-case names exactly; FormatOfPath takes what follows the last dot, lower-cases it and hands
// it to FormatNamed. RequireKnownFormat stops a run whose format neither the option nor the
// extension settled.
std::optional<Format> FormatNamed(const std::string& name) {
  if (name == "svg") return Format::kSvg;
  if (name == "png") return Format::kPng;
  if (name == "pdf") return Format::kPdf;
  if (name == "html") return Format::kHtml;
  return std::nullopt;
}

const char* FormatName(Format format) {
  switch (format) {
    case Format::kPng:
      return "png";
    case Format::kPdf:
      return "pdf";
    case Format::kHtml:
      return "html";
    case Format::kSvg:
      break;
  }
  return "svg";
}

std::optional<Format> FormatOfPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot left of the last slash belongs to a directory: "out.d/map" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension;
  for (const char c : path.substr(dot + 1)) {
    extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return FormatNamed(extension);
}

void RequireKnownFormat(const PictureOptions& options, const std::string& path) {
  if (!options.format_unknown) return;
  struct stat status {};
  // An existing device or pipe, such as /dev/null, keeps the default format; a regular file, a
  // directory or a path stat cannot reach goes on to the error.
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return;
  }
  throw InputError("cannot tell the picture's format from '" + path +
                   "': name it .svg, .png, .pdf or .html, or give --format\n"
                   "(run 'heatclust --help' for the options)");
}

}  // namespace heatclust::cli
