// SPDX-License-Identifier: MIT
// ColorLimits: the limits of the colour scale every front-end fits to the
// values it draws, so that the same matrix gets the same colours in each.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "interface/heatclust.h"
#include "interface/internal/entry_guard.h"

namespace {

// The p-th percentile of `values`, linear between the order statistics
// around position p/100 * (n - 1) as numpy's default computes it. Two
// selections give the bits a full sort would, in linear time.
double Percentile(std::vector<double>& values, double p) {
  const double position = p / 100 * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(position));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(low), values.end());
  const double at_low = values[low];
  if (low + 1 >= values.size()) return at_low;
  const double at_next =
      *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(low) + 1, values.end());
  const double fraction = position - static_cast<double>(low);
  // In halves, so that values near the largest double cannot overflow.
  const double low_half = at_low / 2;
  return 2 * (low_half + (at_next / 2 - low_half) * fraction);
}

}  // namespace

extern "C" void ColorLimits(const int* dims, const double* values, const int* robust,
                            double* limits) {
  const std::size_t rows = dims[0] < 0 ? 0 : static_cast<std::size_t>(dims[0]);
  const std::size_t cols = dims[1] < 0 ? 0 : static_cast<std::size_t>(dims[1]);
  const std::size_t count = rows * cols;
  if (*robust == 0) {
    // The range needs no copy: one pass, NaN skipped; + 0.0 makes -0 and 0
    // one value, as in the percentiles.
    bool any = false;
    double least = 0.0;
    double greatest = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      const double v = values[i] + 0.0;
      if (std::isnan(v)) continue;
      least = any ? std::min(least, v) : v;
      greatest = any ? std::max(greatest, v) : v;
      any = true;
    }
    limits[0] = least;
    limits[1] = greatest;
    return;
  }
  heatclust::RunEntry([&] {
    std::vector<double> kept;
    kept.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      // + 0.0 makes -0 and 0 one value, so which of them a selection meets
      // first cannot show in a limit's sign.
      if (!std::isnan(values[i])) kept.push_back(values[i] + 0.0);
    }
    if (kept.empty()) {
      limits[0] = 0.0;
      limits[1] = 0.0;
      return;
    }
    const double lower = Percentile(kept, 2);
    limits[1] = Percentile(kept, 98);
    limits[0] = lower;
  });
}
