// SPDX-License-Identifier: MIT
// Numbers in cells (--numbers): each cell's value in the --number-format,
// black or white after the cell's lightness, in leaf order.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_CELL_NUMBERS_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_CELL_NUMBERS_H_

#include <string>
#include <vector>

#include "cli/app/extras_options.h"
#include "cli/base/table.h"
#include "cli/clustering/clustering.h"
#include "cli/picture/layers/geometry.h"
#include "cli/picture/picture.h"
#include "cli/view/colour_scale.h"

namespace heatclust::cli {

// Group cell-numbers when the longest number fits a cell at kMinLabelFont
// or more; otherwise a note says they were left out.
void AddCellNumbers(Picture& picture, const Table& table, const Clustering& clustering,
                    const Geometry& g, const ColourScale& colours, const ExtrasOptions& extras,
                    std::vector<std::string>& notes);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_CELL_NUMBERS_H_
