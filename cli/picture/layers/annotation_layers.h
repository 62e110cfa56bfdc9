// SPDX-License-Identifier: MIT
// The annotation tracks as layers of the picture: a side bar per track
// (rows: between the map and the row dendrogram; columns: between the
// column dendrogram and the map), its colours in leaf order, and a legend
// block per track.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_ANNOTATION_LAYERS_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_ANNOTATION_LAYERS_H_

#include "cli/picture/layout.h"
#include "cli/view/text.h"

namespace heatclust::cli {

inline constexpr double kTrackThickness = 12;

// Adds the bars and legend blocks of `drawing.extras`' tracks to `drawing`,
// each bar in the leaf order given (1-based leaf numbers). Their groups are
// row-annotation-NAME, row-annotation-legend-NAME (column- likewise), the
// name reduced to letters, digits, '.', '-' and '_'.
void AddAnnotationLayers(Drawing& drawing, const std::vector<int>& row_order,
                         const std::vector<int>& col_order, const TextMeasure& measure);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_ANNOTATION_LAYERS_H_
