// SPDX-License-Identifier: MIT
#include "cli/picture/layers/geometry.h"

#include <algorithm>
#include <cstdio>

#include "cli/base/input_error.h"
#include "cli/picture/layers/chosen_labels.h"
#include "cli/view/colour_legend.h"

namespace heatclust::cli {
namespace {

constexpr double kMinMapSide = 20;  // the least map --width or --height may leave

double DefaultCell(int count, double map, double largest, double widest_map) {
  const double cell = std::clamp(map / count, 1.0, largest);
  return cell * count > widest_map ? widest_map / count : cell;
}

double Thickness(const std::vector<SideBar>& bars) {
  double total = 0;
  for (const auto& bar : bars) total += bar.thickness + kGap;
  return total;
}

// Labels follow the cells, 0.8 of their size at most kMaxLabelFont, and
// are left out below kMinLabelFont; --label-font overrides that, and chosen
// labels are at least kChosenFont, whatever the cells.
void LabelFont(double asked, bool chosen, double cell, double& font, bool& shown) {
  font = std::min(kMaxLabelFont, 0.8 * cell);
  if (asked > 0) {
    font = asked;
  } else if (chosen) {
    font = std::max(font, kChosenFont);
  }
  shown = font >= kMinLabelFont || asked > 0;
}

// Every region for cells of the given size; the picture as large as its
// content needs.
Geometry Arrange(const GeometryInput& in, double cell_width, double cell_height,
                 const TextMeasure& measure) {
  Geometry g;
  g.cell_width = cell_width;
  g.cell_height = cell_height;
  LabelFont(in.label_font, in.rows_chosen, cell_height, g.row_font, g.row_labels);
  LabelFont(in.label_font, in.cols_chosen, cell_width, g.col_font, g.col_labels);
  const double row_label_w = g.row_labels ? measure.Widest(*in.row_labels, g.row_font) + kGap +
                                                (in.rows_chosen ? kLeaderRoom : 0)
                                          : 0;
  const double col_label_h = g.col_labels ? measure.Widest(*in.col_labels, g.col_font) + kGap +
                                                (in.cols_chosen ? kLeaderRoom : 0)
                                          : 0;
  const Drawing& drawing = *in.drawing;

  const double map_w = in.cols * cell_width;
  const double map_h = in.rows * cell_height;
  const double tree_top = kMargin + kTitleHeight;
  const double map_x = kMargin + row_label_w;
  const double map_y = tree_top + kColumnTreeHeight + kGap + Thickness(drawing.column_bars);
  g.map = {map_x, map_y, map_w, map_h};
  g.column_tree = {map_x, tree_top, map_w, kColumnTreeHeight};
  double y = tree_top + kColumnTreeHeight + kGap;
  for (const auto& bar : drawing.column_bars) {
    g.column_bars.push_back({map_x, y, map_w, bar.thickness});
    y += bar.thickness + kGap;
  }
  double x = map_x + map_w + kGap;
  for (const auto& bar : drawing.row_bars) {
    g.row_bars.push_back({x, map_y, bar.thickness, map_h});
    x += bar.thickness + kGap;
  }
  g.row_tree = {x, map_y, kRowTreeWidth, map_h};
  g.legend = {x, tree_top, kColourLegendWidth, kColumnTreeHeight};
  g.row_label_area = {kMargin, map_y, row_label_w, map_h};
  g.col_label_area = {map_x, map_y + map_h + kGap, map_w, col_label_h};
  double right = x + kRowTreeWidth;
  const double entries_x = right + kGap;
  double bottom = map_y + map_h;
  y = map_y;
  for (const auto& entry : drawing.legend_entries) {
    g.legend_entries.push_back({entries_x, y, entry.width, entry.height});
    right = std::max(right, entries_x + entry.width);
    bottom = std::max(bottom, y + entry.height);
    y += entry.height + kGap;
  }

  // The notes go under everything, across the whole width.
  const std::size_t notes = in.notes + !g.row_labels + !g.col_labels;
  g.notes_y = std::max(g.col_label_area.y + col_label_h, bottom) + kNoteHeight;
  g.width = right + kMargin;
  g.height = g.notes_y + kNoteHeight * static_cast<double>(notes) + kMargin;
  return g;
}

[[noreturn]] void TooSmall(const char* option, double asked, double needed) {
  char message[200];
  (void)std::snprintf(message, sizeof message,
                      "%s %.0f leaves no room for the heat map: this picture needs at least %.0f",
                      option, asked, needed);
  throw InputError(message);
}

}  // namespace

Geometry FitGeometry(const GeometryInput& in, const PictureOptions& options,
                     const TextMeasure& measure) {
  double cell_w = DefaultCell(in.cols, kDefaultMapWidth, kMaxCellWidth, kMaxMapWidth);
  double cell_h = DefaultCell(in.rows, kDefaultMapHeight, kMaxCellHeight, kMaxMapHeight);
  if (!options.width && !options.height) {
    Geometry g = Arrange(in, cell_w, cell_h, measure);
    g.width = std::max(g.width, 2 * kMargin + measure.Width(in.title, kTitleFont, true));
    return g;
  }
  // Label sizes follow the cells and the room left follows the labels:
  // a few rounds settle both.
  Geometry g;
  for (int round = 0; round < 4; ++round) {
    g = Arrange(in, cell_w, cell_h, measure);
    const double frame_w = g.width - g.map.width;
    const double frame_h = g.height - g.map.height;
    if (options.width) {
      if (*options.width - frame_w < kMinMapSide)
        TooSmall("--width", *options.width, frame_w + kMinMapSide);
      cell_w = (*options.width - frame_w) / in.cols;
    }
    if (options.height) {
      if (*options.height - frame_h < kMinMapSide)
        TooSmall("--height", *options.height, frame_h + kMinMapSide);
      cell_h = (*options.height - frame_h) / in.rows;
    }
  }
  g = Arrange(in, cell_w, cell_h, measure);
  const double title_w = measure.Width(in.title, kTitleFont, true);
  if (options.width) {
    g.width = *options.width;
    g.title_font = kTitleFont * std::min(1.0, (g.width - 2 * kMargin) / title_w);
  } else {
    g.width = std::max(g.width, 2 * kMargin + title_w);
  }
  if (options.height) g.height = *options.height;
  return g;
}

}  // namespace heatclust::cli
