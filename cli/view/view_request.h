// SPDX-License-Identifier: MIT
// What the user asks every drawing to show beyond the clustered cells: the
// colour map and its limits, annotation tracks, chosen labels, gaps and
// numbers in cells. The command line fills it (cli/app/options.h); a new
// request of the drawings' goes here, as a field with its default.
#ifndef HEATCLUST_CLI_VIEW_VIEW_REQUEST_H_
#define HEATCLUST_CLI_VIEW_VIEW_REQUEST_H_

#include <string>

#include "cli/view/branch_colours.h"
#include "cli/view/colors/color_scale.h"
#include "cli/view/colors/colormap.h"
#include "cli/view/gaps.h"
#include "cli/view/label_links.h"
#include "cli/view/layout_requests.h"

namespace heatclust::cli {

inline constexpr int kDefaultLabelChars = 32;
inline constexpr double kDefaultGapSize = 4;
inline constexpr char kDefaultNumberFormat[] = "%.2f";

struct ViewRequest {
  std::string colormap{kDefaultColorMap};
  ScaleOptions scale;
  std::string row_annotations;  // file names; "" when not given
  std::string col_annotations;
  std::string annotation_colors;
  std::string label_rows;  // as given: NAME,NAME,... or @FILE
  std::string label_cols;
  int label_chars = kDefaultLabelChars;
  double label_font = 0;  // 0: the picture's own size
  GapChoice gaps;
  double gap_size = kDefaultGapSize;
  bool numbers = false;
  std::string number_format = kDefaultNumberFormat;
  LabelLinks label_links;  // the page's only
  LayoutRequests layout;   // where the legend goes, how column labels turn
  BranchColouring branches;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_VIEW_REQUEST_H_
