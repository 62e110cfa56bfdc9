// SPDX-License-Identifier: MIT
// The labels one side of the heat map shows: every label, or only those
// chosen with --label-rows / --label-cols, spread apart with leader lines
// where they would overlap.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_CHOSEN_LABELS_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_CHOSEN_LABELS_H_

#include <optional>
#include <string>
#include <vector>

#include "cli/clustering/clustering.h"
#include "cli/picture/layout.h"
#include "cli/picture/picture.h"
#include "cli/view/label_selection.h"

namespace heatclust::cli {

inline constexpr double kLeaderRoom = 16;  // between the map and chosen labels
inline constexpr double kChosenFont = 9;   // chosen labels are never smaller by default

struct ShownLabels {
  std::vector<int> slots;          // leaf slots labelled, ascending
  std::vector<std::string> texts;  // each one's label as shown
  bool chosen = false;
};

// Every leaf slot's label, or the chosen ones', cut to `max_chars`.
ShownLabels LabelsToShow(const std::vector<std::string>& names, const Hierarchy& tree,
                         const std::optional<LabelSelection>& chosen, std::size_t max_chars);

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
