// SPDX-License-Identifier: MIT
#include "cli/picture/layers/geometry.h"

#include <algorithm>
#include <cstdio>

#include "cli/base/asked.h"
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

constexpr double kSin45 = 0.70710678118654752;
// Room left of a band legend for the mark of values clipped at its low end.
constexpr double kClipMarkRoom = 12;

// Labels follow the cells, 0.8 of their `pitch` (the room each has across
// its own direction) at most kMaxLabelFont and `widest_fit`, and are left
// out below kMinLabelFont. --label-font overrides that, but no further than
// the pitch and `widest_fit`, beyond which neighbours would overlap
// (`capped` says so); chosen labels are spread apart, so at least
// kChosenFont whatever the cells.
void LabelFont(double asked, bool chosen, double pitch, double widest_fit, double& font,
               bool& shown, bool& capped) {
  const double largest = std::min(pitch, widest_fit);
  font = std::min({kMaxLabelFont, 0.8 * pitch, widest_fit});
  capped = false;
  if (asked > 0) {
    font = asked;
    if (!chosen && asked > largest) {
      font = largest;
      capped = true;
    }
  } else if (chosen) {
    font = std::max(font, kChosenFont);
  }
  shown = font >= kMinLabelFont || (asked > 0 && !capped);
}

constexpr double kNoLimit = 1e300;

// The room a column label has across its direction: the cell's width when
// it reads upwards, less when slanted; horizontal labels have room across
// (the column labels' own band) but must fit their cell's width whole.
double ColumnPitch(const GeometryInput& in, double cell_width) {
  if (in.cols_chosen) return cell_width;
  switch (in.layout.column_labels) {
    case LabelAngle::k45:
      return cell_width * kSin45;
    case LabelAngle::k0:
      return kNoLimit;
    case LabelAngle::k90:
      break;
  }
  return cell_width;
}

// The size at which the widest horizontal column label fits its column.
double ColumnWidestFit(const GeometryInput& in, double cell_width, const TextMeasure& measure) {
  if (in.cols_chosen || in.layout.column_labels != LabelAngle::k0) return kNoLimit;
  const double widest = measure.Widest(*in.col_labels, kMaxLabelFont);
  return widest > 0 ? kMaxLabelFont * std::max(cell_width - 2, 0.0) / widest : kNoLimit;
}

// How far column labels reach under the map, and how far left of the map
// the slanted ones reach beyond their first column's centre.
struct ColumnLabelExtent {
  double depth = 0, overhang = 0;
};

ColumnLabelExtent ColumnLabelRoom(const GeometryInput& in, const Geometry& g,
                                  const TextMeasure& measure) {
  if (!g.col_labels) return {};
  const double widest = measure.Widest(*in.col_labels, g.col_font);
  const double leaders = in.cols_chosen ? kLeaderRoom : 0;
  if (in.cols_chosen || in.layout.column_labels == LabelAngle::k90) {
    return {widest + kGap + leaders, 0};
  }
  if (in.layout.column_labels == LabelAngle::k0) return {g.col_font + kGap, 0};
  const double slant = (widest + 0.6 * g.col_font) * kSin45;
  return {slant + kGap, slant};
}

// The legend's blocks side by side in a band from (x, y): the colour scale
// then each track's key; the band's height and right end.
double LayBand(const Drawing& drawing, double x, double y, Geometry& g, double& right) {
  double height = kColourLegendHeight;
  g.legend = {x, y, kColourLegendWidth, kColourLegendHeight};
  x += kColourLegendWidth + 3 * kGap;
  for (const auto& entry : drawing.legend_entries) {
    g.legend_entries.push_back({x, y, entry.width, entry.height});
    height = std::max(height, entry.height);
    x += entry.width + 3 * kGap;
  }
  right = std::max(right, x - 3 * kGap);
  return height;
}

// Every region for cells of the given size; the picture as large as its
// content needs.
Geometry Arrange(const GeometryInput& in, double cell_width, double cell_height,
                 const TextMeasure& measure) {
  Geometry g;
  g.cell_width = cell_width;
  g.cell_height = cell_height;
  g.col_angle = in.cols_chosen ? 90 : Degrees(in.layout.column_labels);
  const LegendPlace place = in.layout.legend;
  g.legend_shown = place != LegendPlace::kNone;
  LabelFont(in.label_font, in.rows_chosen, cell_height, kNoLimit, g.row_font, g.row_labels,
            g.row_font_capped);
  LabelFont(in.label_font, in.cols_chosen, ColumnPitch(in, cell_width),
            ColumnWidestFit(in, cell_width, measure), g.col_font, g.col_labels, g.col_font_capped);
  const double row_label_w = g.row_labels ? measure.Widest(*in.row_labels, g.row_font) + kGap +
                                                (in.rows_chosen ? kLeaderRoom : 0)
                                          : 0;
  const ColumnLabelExtent col_room = ColumnLabelRoom(in, g, measure);
  const double col_label_h = col_room.depth;
  const Drawing& drawing = *in.drawing;

  const double map_w = in.cols * cell_width;
  const double map_h = in.rows * cell_height;
  double right = 0;
  double tree_top = kMargin + kTitleHeight;
  if (place == LegendPlace::kTop) {
    tree_top += LayBand(drawing, kMargin + kClipMarkRoom, tree_top, g, right) + 2 * kGap;
  }
  const double map_x = kMargin + std::max(row_label_w, col_room.overhang - 0.5 * cell_width);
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
  g.row_label_area = {kMargin, map_y, row_label_w, map_h};
  g.col_label_area = {map_x, map_y + map_h + kGap, map_w, col_label_h};
  right = std::max(right, x + kRowTreeWidth);
  double bottom = std::max(g.col_label_area.y + col_label_h, map_y + map_h);
  if (place == LegendPlace::kRight) {
    g.legend = {x, tree_top, kColourLegendWidth, kColumnTreeHeight};
    const double entries_x = right + kGap;
    y = map_y;
    for (const auto& entry : drawing.legend_entries) {
      g.legend_entries.push_back({entries_x, y, entry.width, entry.height});
      right = std::max(right, entries_x + entry.width);
      bottom = std::max(bottom, y + entry.height);
      y += entry.height + kGap;
    }
  } else if (place == LegendPlace::kBottom) {
    const double band_y = bottom + 2 * kGap;
    bottom = band_y + LayBand(drawing, kMargin + kClipMarkRoom, band_y, g, right);
  }

  // The notes go under everything, across the whole width.
  const std::size_t notes = in.notes + !g.row_labels + !g.col_labels +
                            (g.row_labels && g.row_font_capped) +
                            (g.col_labels && g.col_font_capped);
  g.notes_y = bottom + kNoteHeight;
  g.width = right + kMargin;
  g.height = g.notes_y + kNoteHeight * static_cast<double>(notes) + kMargin;
  return g;
}

[[noreturn]] void TooSmall(Asked what, double asked, double needed) {
  char message[200];
  (void)std::snprintf(message, sizeof message,
                      "%s %.0f leaves no room for the heat map: this picture needs at least %.0f",
                      Named(what).c_str(), asked, needed);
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
        TooSmall(Asked::kWidth, *options.width, frame_w + kMinMapSide);
      cell_w = (*options.width - frame_w) / in.cols;
    }
    if (options.height) {
      if (*options.height - frame_h < kMinMapSide)
        TooSmall(Asked::kHeight, *options.height, frame_h + kMinMapSide);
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
