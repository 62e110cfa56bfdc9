// SPDX-License-Identifier: MIT
// Numbers in cells: each cell's text of the view, black or white after the
// cell's lightness.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_CELL_NUMBERS_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_CELL_NUMBERS_H_

#include <string>
#include <vector>

#include "cli/picture/layers/geometry.h"
#include "cli/picture/picture.h"
#include "cli/view/cell_colours.h"
#include "cli/view/heat_map_view.h"

namespace heatclust::cli {

// Group cell-numbers when the longest number fits a cell at kMinLabelFont
// or more; otherwise a note says they were left out.
void AddCellNumbers(Picture& picture, const HeatMapView& view, const Geometry& g,
                    const CellColours& colours, std::vector<std::string>& notes);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_CELL_NUMBERS_H_
