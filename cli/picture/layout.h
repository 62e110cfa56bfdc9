// SPDX-License-Identifier: MIT
// Lays the heat map's view out once, as a Picture every backend draws:
// the cells in leaf order, the column dendrogram above and the row
// dendrogram at the right (from the library's line matrices), the cuts,
// the cluster rectangles, the labels, the legend, the title and the notes.
#ifndef HEATCLUST_CLI_PICTURE_LAYOUT_H_
#define HEATCLUST_CLI_PICTURE_LAYOUT_H_

#include <functional>
#include <string>
#include <vector>

#include "cli/picture/picture.h"
#include "cli/picture/picture_options.h"
#include "cli/view/heat_map_view.h"

namespace heatclust::cli {

struct Region {
  double x = 0, y = 0, width = 0, height = 0;
};

// A layer along the heat map (an annotation track, say): row bars sit
// between the map and the row dendrogram, column bars between the column
// dendrogram and the map. `draw` fills its region, which spans the map's
// full length, into its own group; `name_at` is where the bar's name goes
// beyond the map's end: for a row bar the y it reads upwards from (over
// every column bar, whose names run to the right of the map), for a column
// bar the x it starts at.
struct SideBar {
  std::string id;
  double thickness = 0;
  std::function<void(const Region& bar, double name_at, Group&)> draw;
};

// A block of the legend beyond the colour scale, stacked top to bottom at
// the right of the row dendrogram.
struct LegendEntry {
  std::string id;
  double width = 0, height = 0;
  std::function<void(const Region&, Group&)> draw;
};

// The layers along the heat map and in the legend beyond its own parts.
struct Drawing {
  std::vector<SideBar> row_bars;
  std::vector<SideBar> column_bars;
  std::vector<LegendEntry> legend_entries;
};

// The picture of `view` at the size and resolution `options` ask for; the
// notes under it are the view's and, appended to `notes`, those of what the
// layout leaves out (labels too many to be legible, say). Throws InputError
// when the width or height asked for leave no room for the heat map.
Picture LayOut(const HeatMapView& view, const PictureOptions& options,
               std::vector<std::string>& notes);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYOUT_H_
