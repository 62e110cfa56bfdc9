// SPDX-License-Identifier: MIT
// What a user asks of the picture's layout beyond its size: where the
// legend goes and how the column labels are turned. The app fills it from
// its options; the drawings know nothing of how it was asked.
#ifndef HEATCLUST_CLI_VIEW_LAYOUT_REQUESTS_H_
#define HEATCLUST_CLI_VIEW_LAYOUT_REQUESTS_H_

namespace heatclust::cli {

// The colour scale's legend and the tracks' keys: at the right of the
// row dendrogram, in a band over the column dendrogram or under the
// column labels, or left out.
enum class LegendPlace { kRight, kTop, kBottom, kNone };

// Column labels read upwards (90), slanted up to the right (45) or
// horizontally (0).
enum class LabelAngle { k90, k45, k0 };

struct LayoutRequests {
  LegendPlace legend = LegendPlace::kRight;
  LabelAngle column_labels = LabelAngle::k90;
};

inline const char* LegendPlaceName(LegendPlace place) {
  return place == LegendPlace::kTop      ? "top"
         : place == LegendPlace::kBottom ? "bottom"
         : place == LegendPlace::kNone   ? "none"
                                         : "right";
}

inline double Degrees(LabelAngle angle) {
  return angle == LabelAngle::k90 ? 90 : angle == LabelAngle::k45 ? 45 : 0;
}

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_LAYOUT_REQUESTS_H_
