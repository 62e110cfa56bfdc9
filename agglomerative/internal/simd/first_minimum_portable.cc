// SPDX-License-Identifier: MIT
// The scan itself, for any processor.
#include <limits>

#include "agglomerative/internal/simd/first_minimum.h"

namespace heatclust::simd {

std::ptrdiff_t FirstMinimumPortable(const double* values, std::ptrdiff_t count, double* value) {
  double best = std::numeric_limits<double>::max();
  std::ptrdiff_t found = -1;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    if (values[i] < best) {
      best = values[i];
      found = i;
    }
  }
  if (found >= 0) *value = best;
  return found;
}

}  // namespace heatclust::simd
