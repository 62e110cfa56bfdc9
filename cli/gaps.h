// Gaps between the clusters of a dimension at its cut: how far each leaf
// slot moves along the axis.
#ifndef HEATCLUST_CLI_GAPS_H_
#define HEATCLUST_CLI_GAPS_H_

#include <vector>

namespace heatclust::cli {

// Which dimensions get gaps (--gaps).
struct GapChoice {
  bool rows = false;
  bool columns = false;
};

// `limits` holds one entry per leaf slot, 1.0 where a cluster begins (as
// the dendrogram entries mark them). Slot i moves by `gap` for every
// cluster that begins after slot 0 and at or before slot i; the last
// entry's offset plus the slots' own extent is the axis's new length.
std::vector<double> GapOffsets(const std::vector<double>& limits, double gap);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_GAPS_H_
