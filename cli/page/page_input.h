// SPDX-License-Identifier: MIT
// What the interactive page shows: the matrix in leaf order, both trees
// with their cuts, the colour scale, the title and the notes. The page
// recomputes branch colours, cluster limits and rectangles itself for every
// cut a user picks, so it gets the trees, not their drawings.
#ifndef HEATCLUST_CLI_PAGE_PAGE_INPUT_H_
#define HEATCLUST_CLI_PAGE_PAGE_INPUT_H_

#include <string>
#include <utility>
#include <vector>

#include "cli/view/annotations.h"
#include "cli/view/colors/rgb.h"
#include "cli/view/colour_legend.h"

namespace heatclust::cli {

// One dimension's hierarchy, numbered as R's hclust numbers it: -j the leaf
// j (1-based), r the dimension's r-th merge.
struct PageTree {
  std::vector<std::string> labels;  // in leaf order
  std::vector<int> first;           // first member of each merge
  std::vector<int> second;
  std::vector<double> height;  // one per merge, in merge order
  std::vector<int> order;      // 1-based leaf number at each leaf slot
  double cut = 0;              // the initial cut height
  int requested_clusters = 0;  // the k the cut was made for; 0 when cut by height
  // The labels drawn beside the map: when `chosen`, only those of
  // `chosen_slots` (ascending leaf slots), spread apart where they would
  // overlap; `short_labels` holds each drawn label whose text is cut
  // (slot, text as shown), in the picture's own shortening.
  bool chosen = false;
  std::vector<int> chosen_slots;
  std::vector<std::pair<int, std::string>> short_labels;
  // The annotation tracks of this dimension: bars beside the map, their
  // legends, and the values shown on hover.
  struct Track {
    std::string name;
    TrackKind kind = TrackKind::kCategorical;
    std::vector<std::string> values;  // in leaf order, "" where missing
    std::vector<Rgb> colours;         // in leaf order
    std::vector<KeyEntry> legend;     // as AnnotationTrack's
  };
  std::vector<Track> tracks;
  bool gaps = false;  // a gap between the clusters at the current cut
  std::string link;   // the labels' URL template (LabelLinks), empty for none
  // Branches coloured by an annotation track: each merge's colour, the
  // same at every cut; empty when they follow the cut (`branch_colours`).
  std::vector<Rgb> merge_colours;
  // A split dimension has no merges of its own: its groups'
  // blocks, each with its tree numbered by its own leaves, in turn along
  // `order`; the page sets the blocks apart, `gaps` their clusters too.
  struct Block {
    std::string name;
    std::vector<int> leaves;  // the dimension's leaf number of each of the block's leaves
    std::vector<int> first, second;
    std::vector<double> height;
    std::vector<int> order;  // the block's own leaf numbers
    double cut = 0;
    int requested_clusters = 0;
    int first_slot = 0;
    std::vector<Rgb> merge_colours;  // by an annotation track; empty when by cluster
  };
  std::vector<Block> blocks;
};

// A piecewise-linear colour scale: values at or below the first stop take
// its colour, at or above the last its colour, between two stops the
// interpolation of their red, green and blue (components from 0 to 1).
struct ColourStop {
  double value;
  double red, green, blue;
};

// A note under the figure; the one saying where a tree was cut follows the
// cuts a user makes.
struct PageNote {
  std::string text;
  std::string follows;  // "rows" or "cols" for a cut note, else ""
};

struct PageInput {
  std::string title;
  std::vector<PageNote> notes;
  int rows = 0;
  int cols = 0;
  // Column-major in leaf order: the cell at row slot i and column slot j is
  // at i + j * rows.
  std::vector<double> values;
  PageTree row_tree;
  PageTree col_tree;
  std::string scale_title;  // what the colours stand for, shown over the legend
  std::vector<ColourStop> scale;
  ColourLegend legend;                 // the pictures' legend of the scale: ramp, ticks, clip marks
  std::string method;                  // the linkage's name
  std::string clustering;              // which clustering made the trees (ClusteringName)
  double gap_size = 4;                 // CSS pixels, at most (see GapAxis)
  double label_font = 0;               // 0: the page's own sizes
  double column_label_angle = 90;      // degrees counter-clockwise: 90, 45 or 0
  std::string legend_place = "right";  // right, top, bottom or none
  // Each cut colours the branches inside its k-th cluster (from 1 along
  // the leaf order) in branch_colours[(k - 1) % size], where the library's
  // rule colours a branch; empty: the library's rainbow for k clusters.
  std::string branch_set;
  std::vector<Rgb> branch_colours;
  // Numbers in cells: each cell's text in the number format, in the order
  // of `values`; empty when not asked for.
  std::vector<std::string> numbers;
  std::vector<Rgb> numeric_track_ramp;  // the gradient of numeric tracks, evenly spaced
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PAGE_PAGE_INPUT_H_
