// SPDX-License-Identifier: MIT
#include "cli/view/gaps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace heatclust::cli {

GapAxis::GapAxis(double start, double extent, const std::vector<double>& limits, double width)
    : start_(start), extent_(extent) {
  starts_.push_back(0);
  for (std::size_t slot = 1; slot < limits.size(); ++slot) {
    if (limits[slot] == 1.0) starts_.push_back(static_cast<int>(slot));
  }
  const auto gaps = static_cast<double>(starts_.size() - 1);
  if (limits.empty() || gaps == 0 || !(extent > 0) || !(width > 0)) return;
  gap_ = std::min(width, extent * kMostGapShare / gaps);
  slot_ = extent / static_cast<double>(limits.size());
  scale_ = (extent - gap_ * gaps) / extent;
}

double GapAxis::Map(double x, bool after) const {
  if (gap_ == 0 || x < start_ || x > start_ + extent_) return x;
  double at = (x - start_) / slot_;  // in slots
  // A cell's edge computed as start + j * extent / n lands on slot j.
  const double nearest = std::round(at);
  if (std::fabs(at - nearest) < 1e-6) at = nearest;
  // The gaps before `at`: the cluster starts below it (or at it, `after`).
  const auto passed = after ? std::upper_bound(starts_.begin() + 1, starts_.end(), at,
                                               [](double v, int s) { return v < s; })
                            : std::lower_bound(starts_.begin() + 1, starts_.end(), at,
                                               [](int s, double v) { return s < v; });
  const auto gaps = static_cast<double>(passed - (starts_.begin() + 1));
  return start_ + (x - start_) * scale_ + gaps * gap_;
}

}  // namespace heatclust::cli
