// What the extras options ask of one run: the colour scale fitted to the
// matrix, the annotation tracks and chosen labels checked against its
// labels (before the clustering, so that a bad file fails fast), and the
// tree exports written beside the other outputs.
#ifndef HEATCLUST_CLI_EXTRAS_H_
#define HEATCLUST_CLI_EXTRAS_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/annotations.h"
#include "cli/clustering.h"
#include "cli/colors/color_scale.h"
#include "cli/colors/colormap.h"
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
// colour limits that do not fit the data.
PictureExtras PrepareExtras(const Options& options, const Table& table);

// Writes the Newick and CDT/GTR/ATR files asked for, each through an
// OutputFile appended to `outputs` (committed with the others).
void WriteTreeExports(const ExtrasOptions& options, const Table& table,
                      const Clustering& clustering,
                      std::vector<std::unique_ptr<OutputFile>>& outputs);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_EXTRAS_H_
