// SPDX-License-Identifier: MIT
// The chosen labels of one side of the heat map, spread apart with leader
// lines where they would overlap.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_CHOSEN_LABELS_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_CHOSEN_LABELS_H_

#include <string>
#include <vector>

#include "cli/picture/layout.h"
#include "cli/picture/picture.h"
#include "cli/view/shown_labels.h"

namespace heatclust::cli {

inline constexpr double kLeaderRoom = 16;     // between the map and chosen labels
inline constexpr double kChosenFont = 9;      // chosen labels are never smaller by default
inline constexpr double kLabelSpacing = 1.2;  // a label's extent along its axis, in font sizes

// Group `id` of the chosen labels at `font` beside the map's side that
// starts at `start` and runs `length` (rows: down its left edge at `edge`;
// columns: along its bottom edge at `edge`), each as near its row or column
// as the others allow, and group `id`-leaders of the lines that join each
// moved label to its row or column. Shrinks the font, with a note, when
// they cannot all fit.
void AddChosenLabels(Picture& picture, const ShownLabels& labels, bool rows, double start,
                     double cell, double length, double edge, double font,
                     std::vector<std::string>& notes);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_CHOSEN_LABELS_H_
