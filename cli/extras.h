// SPDX-License-Identifier: MIT
// What the extras options ask of one run: the colour scale fitted to the
// matrix, the annotation tracks and chosen labels checked against its
// labels (before the clustering, so that a bad file fails fast), and the
// tree exports written beside the other outputs.
#ifndef HEATCLUST_CLI_EXTRAS_H_
#define HEATCLUST_CLI_EXTRAS_H_

#include <optional>
#include <string>
#include <vector>

#include "cli/annotations.h"
#include "cli/clustering.h"
#include "cli/colors/color_scale.h"
#include "cli/colors/colormap.h"
#include "cli/input/input_matrix.h"
#include "cli/label_selection.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/table.h"

namespace heatclust::cli {

struct PictureExtras {
  ColorMap colormap = *ColorMap::Find(kDefaultColorMap);
  ColorScale scale;
  Annotations row_annotations;  // no tracks when not asked for
  Annotations col_annotations;
  std::optional<LabelSelection> row_labels;  // nullopt: every label
  std::optional<LabelSelection> col_labels;
  std::vector<std::string> notes;  // for standard error and the picture
};

// Throws InputError for a bad annotation, colour or name file, and for
// colour limits that do not fit the data. The input's own tracks (`carried`,
// a GCT file's fields) are drawn on a side no annotation file is given for.
PictureExtras PrepareExtras(const Options& options, const Table& table, const InputTracks& carried);

// The files the extras options read (annotations, colours, name lists),
// so that no output may replace one of them.
std::vector<std::string> ExtrasInputs(const ExtrasOptions& options);

// The tree exports' outputs, registered with Outputs before the input is
// read; -1 where none is asked for.
struct TreeExportOutputs {
  int row_newick = -1;
  int col_newick = -1;
  int cdt = -1;
  int gtr = -1;
  int atr = -1;
};
TreeExportOutputs AddTreeExports(const ExtrasOptions& options, Outputs& outputs);

// Writes the Newick and CDT/GTR/ATR files registered by AddTreeExports.
void WriteTreeExports(const TreeExportOutputs& exports, const Table& table,
                      const Clustering& clustering, Outputs& outputs);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_EXTRAS_H_
