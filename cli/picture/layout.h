// SPDX-License-Identifier: MIT
// Lays the clustered heat map out once, as a Picture every backend draws:
// the cells in leaf order, the column dendrogram above and the row
// dendrogram at the right (from the library's line matrices), the cuts,
// the cluster rectangles, the labels, the legend, the title and the notes.
#ifndef HEATCLUST_CLI_PICTURE_LAYOUT_H_
#define HEATCLUST_CLI_PICTURE_LAYOUT_H_

#include <functional>
#include <string>
#include <vector>

#include "cli/clustering.h"
#include "cli/extras.h"
#include "cli/options.h"
#include "cli/picture/layout_requests.h"
#include "cli/picture/picture.h"
#include "cli/table.h"
#include "cli/view/branch_colours.h"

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

struct Drawing {
  std::string title;
  std::vector<std::string> notes;  // shown under the picture
  std::vector<SideBar> row_bars;
  std::vector<SideBar> column_bars;
  std::vector<LegendEntry> legend_entries;
  PictureExtras extras;  // colour map and scale, annotation tracks, chosen labels
  LayoutRequests layout;
  BranchColouring branches;
};

// Appends to `drawing.notes` what it leaves out (labels too many to be
// legible). Throws InputError when --width or --height leave no room for
// the heat map.
Picture LayOut(const Table& table, const Clustering& clustering, const Options& options,
               Drawing& drawing);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYOUT_H_
