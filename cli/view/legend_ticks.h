// SPDX-License-Identifier: MIT
// Round values to label the colour legend with, as many as fit its width.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_LEGEND_TICKS_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_LEGEND_TICKS_H_

#include <functional>
#include <string>
#include <vector>

namespace heatclust::cli {

struct Tick {
  double position = 0;      // along the span: 0 at low, span at high
  double label_centre = 0;  // the label's centre, moved inside [0, span]
  std::string text;
};

// Ticks at multiples of 1, 2 or 5 times a power of ten within [low, high]:
// the finest step giving 2 to 7 ticks whose labels, measured by `width`
// and centred on their ticks but kept inside [0, span], stay `gap` apart.
// Falls back to the two ends alone, then to none. When low equals high
// (every cell alike), one tick in the middle reads that value; limits that
// are not finite get none.
std::vector<Tick> LegendTicks(double low, double high, double span, double gap,
                              const std::function<double(const std::string&)>& width);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_LEGEND_TICKS_H_
