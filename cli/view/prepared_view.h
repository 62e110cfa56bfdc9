// SPDX-License-Identifier: MIT
// What the view takes from the table and the files it reads, before the
// clustering, so that a bad file fails fast: the colour scale fitted to the
// matrix, the annotation tracks and the chosen labels checked against its
// labels.
#ifndef HEATCLUST_CLI_VIEW_PREPARED_VIEW_H_
#define HEATCLUST_CLI_VIEW_PREPARED_VIEW_H_

#include <optional>
#include <string>
#include <vector>

#include "cli/base/table.h"
#include "cli/input/input_matrix.h"
#include "cli/view/annotations.h"
#include "cli/view/colors/color_scale.h"
#include "cli/view/colors/colormap.h"
#include "cli/view/label_selection.h"
#include "cli/view/view_request.h"

namespace heatclust::cli {

struct PreparedView {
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
// `z_scores`: the table holds z-scores (a diverging map centres on 0).
// The input's own tracks (`carried`, a GCT file's fields) are drawn on a
// side no annotation file is given for.
PreparedView PrepareView(const ViewRequest& request, const Table& table, bool z_scores,
                         const InputTracks& carried = {});

// The files the view reads (annotations, colours, name lists), so that no
// output may replace one of them.
std::vector<std::string> ViewInputs(const ViewRequest& request);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_PREPARED_VIEW_H_
