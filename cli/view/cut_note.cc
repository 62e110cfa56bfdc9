// SPDX-License-Identifier: MIT
#include "cli/view/cut_note.h"

#include "cli/base/number_format.h"

namespace heatclust::cli {

// Words the note from the cut height and cluster count, giving a reason only when a positive
// requested count differs from the count obtained.
std::string CutNote(const char* what, const Hierarchy& h) {
  std::string note = std::string(what) + " cut at height " + SignificantText(h.cut) + ": " +
                     std::to_string(h.clusters) + " clusters";
  if (h.requested_clusters > 0 && h.requested_clusters != h.clusters) {
    // Decreasing heights take precedence; ties are named only when FirstInversion() is negative.
    note += " (" + std::to_string(h.requested_clusters) + " asked for; " +
            (h.FirstInversion() >= 0 ? "the heights decrease, so no height gives that many"
                                     : "tied heights do not allow that many") +
            ")";
  }
  return note;
}

}  // namespace heatclust::cli
