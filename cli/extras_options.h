// SPDX-License-Identifier: MIT
// The options for what the picture shows beyond the clustered cells (colour
// maps, annotation tracks, chosen labels, gaps, numbers in cells) and for
// the tree exports.
#ifndef HEATCLUST_CLI_EXTRAS_OPTIONS_H_
#define HEATCLUST_CLI_EXTRAS_OPTIONS_H_

#include <string>

#include "cli/colors/color_scale.h"
#include "cli/colors/colormap.h"
#include "cli/gaps.h"

namespace CLI {
class App;
}  // namespace CLI

namespace heatclust::cli {

inline constexpr int kDefaultLabelChars = 32;
// --label-font (pixels) and --label-size (points) set the one size.
inline constexpr char kOneLabelSize[] =
    "--label-font and --label-size both set the labels' size: give one";

struct ExtrasOptions {
  std::string colormap{kDefaultColorMap};
  ScaleOptions scale;
  std::string row_annotations;  // file names; "" when not given
  std::string col_annotations;
  std::string annotation_colors;
  std::string label_rows;  // as given: NAME,NAME,... or @FILE
  std::string label_cols;
  int label_chars = kDefaultLabelChars;
  double label_font = 0;  // 0: the picture's own size
  std::string row_newick;
  std::string col_newick;
  std::string cdt_prefix;  // writes PREFIX.cdt, PREFIX.gtr, PREFIX.atr
  GapChoice gaps;
  double gap_size = 4;
  bool numbers = false;
  std::string number_format = "%.2f";
};

// Declares the options on `app`, in groups of their own; each value is
// checked as it is parsed (unknown colour map, a limit that is not a finite
// number, a bad number format, ...), throwing InputError.
void AddExtrasOptions(CLI::App& app, ExtrasOptions& options);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_EXTRAS_OPTIONS_H_
