// SPDX-License-Identifier: MIT
#include "cli/view/shown_labels.h"

#include "cli/view/text.h"

namespace heatclust::cli {

// Picks the leaf slots, looks up each slot's full name, then shortens them in one call, since
// ShortLabels tells clashing labels apart only within the list it gets.
ShownLabels LabelsToShow(const std::vector<std::string>& names, const Hierarchy& tree,
                         const std::optional<LabelSelection>& chosen, std::size_t max_chars) {
  ShownLabels shown;
  shown.chosen = chosen.has_value();
  if (chosen) {
    shown.slots = SlotsOfPositions(chosen->positions, tree.order);
  } else {
    for (int slot = 0; slot < tree.leaves; ++slot) shown.slots.push_back(slot);
  }
  std::vector<std::string> full;
  full.reserve(shown.slots.size());
  for (const int slot : shown.slots) {
    // tree.order counts items from 1: with order {3, 1, 2}, slot 0 reads names[2].
    full.push_back(names[static_cast<std::size_t>(tree.order[static_cast<std::size_t>(slot)] - 1)]);
  }
  shown.texts = ShortLabels(full, max_chars);
  return shown;
}

}  // namespace heatclust::cli
