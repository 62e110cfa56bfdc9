// SPDX-License-Identifier: MIT
// The neutral colours of the figure that every drawing of it shares, the
// pictures and the interactive page: colour marks the branches and the
// cells alone.
#ifndef HEATCLUST_CLI_VIEW_FIGURE_COLOURS_H_
#define HEATCLUST_CLI_VIEW_FIGURE_COLOURS_H_

#include "cli/view/colors/rgb.h"

namespace heatclust::cli {

// Cluster rectangles: a dark outline on a white halo, visible on every
// cell colour.
inline constexpr Rgb kClusterOutline{0x20, 0x20, 0x20};
inline constexpr Rgb kClusterHalo{0xff, 0xff, 0xff};
inline constexpr double kClusterOutlineWidth = 1.5;
inline constexpr double kClusterHaloWidth = 3;
// The dashed line where a tree is cut.
inline constexpr Rgb kCutLine{0x88, 0x88, 0x88};
// The outline of colour ramps and the legend's tick marks.
inline constexpr Rgb kLegendOutline{0x66, 0x66, 0x66};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_FIGURE_COLOURS_H_
