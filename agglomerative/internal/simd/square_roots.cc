// SPDX-License-Identifier: MIT
#include "agglomerative/internal/simd/square_roots.h"

#include "agglomerative/internal/simd/cpu_features.h"

namespace heatclust::simd {

// Overwrites the values through the path chosen on each call; an entry below zero becomes NaN on
// either one.
void SquareRootsInPlace(double* values, std::size_t count) {
  if (HasAvx2()) {
    SquareRootsInPlaceAvx2(values, count);
  } else {
    SquareRootsInPlacePortable(values, count);
  }
}

}  // namespace heatclust::simd
