/*
 * Turns per-slot marks into running offsets: limits {1, 0, 1, 0} with gap 4 give {0, 0, 4, 4},
 * slot 0's own mark not counting.
 */
#include "cli/gaps.h"

#include <cstddef>

namespace heatclust::cli {

std::vector<double> GapOffsets(const std::vector<double>& limits, double gap) {
  std::vector<double> offsets(limits.size(), 0.0);
  int gaps = 0;
  for (std::size_t slot = 1; slot < limits.size(); ++slot) {
    if (limits[slot] == 1.0) ++gaps;
    offsets[slot] = gap * gaps;
  }
  return offsets;
}

}  // namespace heatclust::cli
