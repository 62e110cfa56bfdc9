// SPDX-License-Identifier: MIT
// Gaps between the clusters of a dimension at its cut, as a map of one
// axis of the heat map: the axis keeps its extent, and the slots narrow to
// leave a gap before each cluster after the first.
#ifndef HEATCLUST_CLI_VIEW_GAPS_H_
#define HEATCLUST_CLI_VIEW_GAPS_H_

#include <vector>

namespace heatclust::cli {

// Which dimensions get gaps (--gaps).
struct GapChoice {
  bool rows = false;
  bool columns = false;
};

// The gaps together take at most a quarter of the axis, so that many
// clusters still leave room for the cells.
inline constexpr double kMostGapShare = 0.25;

class GapAxis {
 public:
  // The identity: no gaps.
  GapAxis() = default;

  // The axis [start, start + extent] of `limits.size()` slots; `limits`
  // holds 1.0 where a cluster begins (as the dendrogram entries mark
  // them). Each gap is `width` picture pixels, or less where the gaps
  // would take more than kMostGapShare of the axis.
  GapAxis(double start, double extent, const std::vector<double>& limits, double width);

  // Where `x` goes. A point on a cluster's boundary belongs to the cluster
  // after it when `after` (a cell's first edge) and to the one before it
  // otherwise (its last edge). Points outside the axis stay where they
  // are.
  double Map(double x, bool after) const;

  // The slots at which clusters begin, the first (slot 0) included.
  const std::vector<int>& cluster_starts() const { return starts_; }
  double gap() const { return gap_; }

 private:
  double start_ = 0;
  double extent_ = 0;
  double slot_ = 0;   // a slot's extent before the gaps
  double scale_ = 1;  // what the gaps leave of each slot
  double gap_ = 0;
  std::vector<int> starts_;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_GAPS_H_
