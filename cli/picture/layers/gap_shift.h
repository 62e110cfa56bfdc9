// SPDX-License-Identifier: MIT
// Gaps between clusters drawn into a laid-out picture: every layer that
// follows the map's slots (cells, rectangles, trees, labels, tracks) moves
// by the same two axis maps, so no layer can disagree with another.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_GAP_SHIFT_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_GAP_SHIFT_H_

#include <set>
#include <string>

#include "cli/picture/picture.h"
#include "cli/view/gaps.h"

namespace heatclust::cli {

// Maps every item of every group but those named in `fixed` (the title,
// the legends, the notes): x by `columns`, y by `rows`. A box's first edges
// go with the cluster after a boundary, its last edges with the one before,
// so a cell, a block of the cell image or a cluster's rectangle ends at its
// gap.
void ShiftForGaps(Picture& picture, const GapAxis& columns, const GapAxis& rows,
                  const std::set<std::string>& fixed);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_GAP_SHIFT_H_
