// SPDX-License-Identifier: MIT
// The heat map as every drawing shows it, decided once for the pictures
// and the page alike: the title and notes, the table as drawn, each axis's
// tree, shown labels, tracks and gaps, the cells' colours with the fitted
// scale and its legend, and the cells' texts. A drawing reads it and
// nothing else; a new choice of the drawings' becomes a field here (its
// request in ViewRequest).
#ifndef HEATCLUST_CLI_VIEW_HEAT_MAP_VIEW_H_
#define HEATCLUST_CLI_VIEW_HEAT_MAP_VIEW_H_

#include <string>
#include <vector>

#include "cli/base/table.h"
#include "cli/clustering/clustering.h"
#include "cli/view/annotations.h"
#include "cli/view/branch_colours.h"
#include "cli/view/colors/color_scale.h"
#include "cli/view/colors/colormap.h"
#include "cli/view/colour_legend.h"
#include "cli/view/layout_requests.h"
#include "cli/view/prepared_view.h"
#include "cli/view/shown_labels.h"
#include "cli/view/view_request.h"

namespace heatclust::cli {

// One side of the heat map.
struct AxisView {
  const Hierarchy* tree = nullptr;                  // its tree, leaf order and cut
  const std::vector<std::string>* names = nullptr;  // the table's, in input order
  ShownLabels labels;                               // every label or the chosen ones, as shown
  Annotations annotations;                          // its tracks, in input order
  bool gaps = false;                                // gaps between its clusters at the cut
  // Each merge's branch colour (of the tree's, or of each block's in turn
  // when the axis is split).
  std::vector<Rgb> merge_colours;
  std::vector<std::vector<Rgb>> block_colours;
};

// What the view says of the run beyond the data: the caller's words.
struct ViewCaptions {
  std::string title;
  std::vector<std::string> notes;  // for the drawings and standard error
  std::string method;              // the linkage, as the legend names it
  std::string clustering;          // which clustering made the trees (ClusteringName)
  std::string scale_title;         // what the colours stand for ("value", "z-score by row")
};

struct HeatMapView {
  ViewCaptions captions;
  const Table* table = nullptr;  // the table as drawn, after imputation and scaling
  const Clustering* clustering = nullptr;
  AxisView rows;
  AxisView cols;
  ColorMap colormap = *ColorMap::Find(kDefaultColorMap);
  ColorScale scale;     // fitted to the table, with the limits asked for
  ColourLegend legend;  // the scale's ramp and ticks
  double gap_size = 0;
  double label_font = 0;  // 0: from the cell size
  LabelLinks label_links;
  LayoutRequests layout;
  BranchColouring branches;
  // Each cell's number as text, column by column in leaf order ("" for a
  // missing cell); empty when no numbers are asked for.
  std::vector<std::string> cell_texts;
};

// `table` and `clustering` must outlive the view.
HeatMapView MakeHeatMapView(const Table& table, const Clustering& clustering,
                            const ViewRequest& request, PreparedView prepared,
                            ViewCaptions captions);

// What the colours of a table scaled by `scaling` stand for.
std::string ScaleTitle(Scaling scaling);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_HEAT_MAP_VIEW_H_
