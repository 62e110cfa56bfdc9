// SPDX-License-Identifier: MIT
// Where each layer of the picture goes, and how large the cells are.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_GEOMETRY_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_GEOMETRY_H_

#include <cstddef>
#include <string>
#include <vector>

#include "cli/picture/layout.h"
#include "cli/picture/picture_options.h"
#include "cli/view/colour_legend.h"
#include "cli/view/layout_requests.h"
#include "cli/view/text.h"

namespace heatclust::cli {

inline constexpr double kMargin = 12;
inline constexpr double kGap = 6;
inline constexpr double kTitleHeight = 30;
inline constexpr double kTitleFont = 14;
inline constexpr double kColumnTreeHeight = 110;
inline constexpr double kRowTreeWidth = 140;
inline constexpr double kMaxLabelFont = 12;
inline constexpr double kMinLabelFont = 6;  // smaller labels are left out
inline constexpr double kNoteHeight = 15;
inline constexpr double kNoteFont = 11;
// The colour scale's legend: its title, ramp, ticks and the two lines on
// the clusters and the linkage under it.
inline constexpr double kColourLegendHeight = 84;

// Default cells: the map about 640 x 800, each cell 1 to 48 wide and 1 to
// 18 high, and the map at most 1280 x 1600 (cells below 1 beyond that).
inline constexpr double kDefaultMapWidth = 640, kMaxCellWidth = 48, kMaxMapWidth = 1280;
inline constexpr double kDefaultMapHeight = 800, kMaxCellHeight = 18, kMaxMapHeight = 1600;

struct GeometryInput {
  int rows = 0, cols = 0;
  const std::vector<std::string>* row_labels = nullptr;  // as shown
  const std::vector<std::string>* col_labels = nullptr;
  std::string title;
  std::size_t notes = 0;  // before any about labels left out
  const Drawing* drawing = nullptr;
  double label_font = 0;                          // --label-font; 0: from the cells
  bool rows_chosen = false, cols_chosen = false;  // --label-rows, --label-cols
  LayoutRequests layout;
};

struct Geometry {
  double cell_width = 0, cell_height = 0;
  double row_font = 0, col_font = 0;
  bool row_labels = false, col_labels = false;
  // Labels drawn smaller than the size asked for, which would overlap.
  bool row_font_capped = false, col_font_capped = false;
  double col_angle = 90;  // degrees counter-clockwise
  bool legend_shown = true;
  double title_font = kTitleFont;
  Region map, column_tree, row_tree, legend, row_label_area, col_label_area;
  double notes_y = 0;  // baseline of the first note
  std::vector<Region> row_bars, column_bars, legend_entries;
  double width = 0, height = 0;
};

// The cells as the options ask (--width and --height fix the whole
// picture; otherwise the default cells), the rest laid around them. Throws
// InputError when the asked size leaves no room for the map.
Geometry FitGeometry(const GeometryInput& input, const PictureOptions& options,
                     const TextMeasure& measure);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_GEOMETRY_H_
