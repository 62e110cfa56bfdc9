// SPDX-License-Identifier: MIT
// The labels one side of the heat map shows: every label, or only the
// chosen ones, each cut to a length that still tells them apart.
#ifndef HEATCLUST_CLI_VIEW_SHOWN_LABELS_H_
#define HEATCLUST_CLI_VIEW_SHOWN_LABELS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/clustering/clustering.h"
#include "cli/view/label_selection.h"

namespace heatclust::cli {

struct ShownLabels {
  std::vector<int> slots;          // leaf slots labelled, ascending
  std::vector<std::string> texts;  // each one's label as shown
  bool chosen = false;
};

// Every leaf slot's label, or the chosen ones', cut to `max_chars`.
ShownLabels LabelsToShow(const std::vector<std::string>& names, const Hierarchy& tree,
                         const std::optional<LabelSelection>& chosen, std::size_t max_chars);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_SHOWN_LABELS_H_
