// SPDX-License-Identifier: MIT
// The cell layer as pixels: one pixel per cell when the picture has room
// for it, else each pixel the mean of the cells it covers (missing cells
// left out; a pixel of missing cells only is missing), then coloured.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_CELL_IMAGE_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_CELL_IMAGE_H_

#include <vector>

#include "cli/base/table.h"
#include "cli/picture/picture.h"
#include "cli/view/cell_colours.h"

namespace heatclust::cli {

// Pixel p of `pixels` along a dimension of `cells` leaf slots covers the
// slots floor(p * cells / pixels) to floor((p + 1) * cells / pixels) - 1.
// `pixels` is lowered to `cells` (one pixel per cell) and raised to 1.
int PixelOfSlot(long slot, long cells, long pixels);

// The table's cells with rows and columns in the given 1-based leaf
// orders (whole, or a block of the map between gaps), as at most `max_columns` x `max_rows` pixels,
// on at most `threads` threads (the same pixels for every count).
Raster CellImage(const Table& table, const std::vector<int>& row_order,
                 const std::vector<int>& col_order, int max_columns, int max_rows,
                 const CellColours& colours, int threads = 1);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_CELL_IMAGE_H_
