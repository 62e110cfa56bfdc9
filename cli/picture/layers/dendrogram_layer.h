// SPDX-License-Identifier: MIT
// A dendrogram as picture items, from the library's line matrix: one path
// per merge in its branch colour, and the dashed cut.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_DENDROGRAM_LAYER_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_DENDROGRAM_LAYER_H_

#include <string>
#include <vector>

#include "cli/clustering/clustering.h"
#include "cli/picture/layout.h"
#include "cli/picture/picture.h"

namespace heatclust::cli {

// The dendrogram entries give heights as fractions of the last merge's
// height. When an earlier merge is higher (heights that are distances can
// invert under centroid linkage), the tree is scaled down to its highest
// point, so it never leaves `area`. Rows: heights grow to the right from
// the map; columns: upwards from its top edge. `colours` holds each
// merge's branch colour.
Group DendrogramLayer(const Hierarchy& tree, const std::vector<Rgb>& colours, std::string id,
                      bool row_side, const Region& area);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_DENDROGRAM_LAYER_H_
