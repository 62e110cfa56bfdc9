// SPDX-License-Identifier: MIT
#include "agglomerative/internal/simd/first_minimum.h"

#include "agglomerative/internal/simd/cpu_features.h"

namespace heatclust::simd {

std::ptrdiff_t FirstMinimum(const double* values, std::ptrdiff_t count, double* value) {
  // Short runs are not worth the vector path's second look.
  if (count >= 16 && HasAvx2()) return FirstMinimumAvx2(values, count, value);
  return FirstMinimumPortable(values, count, value);
}

}  // namespace heatclust::simd
