// SPDX-License-Identifier: MIT
// What the picture is written as, and how big.
#ifndef HEATCLUST_CLI_PICTURE_PICTURE_OPTIONS_H_
#define HEATCLUST_CLI_PICTURE_PICTURE_OPTIONS_H_

#include <optional>
#include <string>

namespace heatclust::cli {

enum class Format { kSvg, kPng, kPdf, kHtml };

// kAuto: cells as one image above kCellImageThreshold cells, else one
// element each.
enum class CellMode { kAuto, kVector, kImage };

inline constexpr long kCellImageThreshold = 10000;
inline constexpr double kDefaultDpi = 96;
inline constexpr double kMinDpi = 10;
inline constexpr double kMaxDpi = 1200;
inline constexpr double kMinPictureSize = 200;    // px, for --width and --height
inline constexpr double kMaxPictureSize = 30000;  // px
inline constexpr double kMaxPngSide = 32767;      // device pixels, cairo's limit
// 1 GiB of image while drawing: beyond it the memory, not cairo, is the
// limit, and an allocation on credit would end in the process being killed.
inline constexpr double kMaxPngPixels = 1 << 28;

struct PictureOptions {
  std::optional<Format> asked_format;  // --format
  Format format = Format::kSvg;        // --format, else the output's extension
  bool format_unknown = false;         // neither tells it (SVG meanwhile)
  CellMode cells = CellMode::kAuto;
  std::optional<double> width;   // px, the whole picture
  std::optional<double> height;  // px
  double dpi = kDefaultDpi;      // PNG pixels and cell-image resolution per inch
  int threads = 1;               // the most threads drawing and encoding may use
};

// "svg", "png", "pdf", "html"; nullopt for anything else.
std::optional<Format> FormatNamed(const std::string& name);
const char* FormatName(Format format);

// The format of `path` by its extension (any case); nullopt when there is
// none or it is not one of the four.
std::optional<Format> FormatOfPath(const std::string& path);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_PICTURE_OPTIONS_H_
