// SPDX-License-Identifier: MIT
// The square roots in a plain loop, for any processor.
#include <cmath>

#include "agglomerative/internal/simd/square_roots.h"

namespace heatclust::simd {

void SquareRootsInPlacePortable(double* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) values[i] = std::sqrt(values[i]);
}

}  // namespace heatclust::simd
