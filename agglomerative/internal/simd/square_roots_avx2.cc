// SPDX-License-Identifier: MIT
// The square roots with 256-bit vectors, four per step; the rest of a run
// goes through the portable loop.
#include "agglomerative/internal/simd/avx2_path.h"
#include "agglomerative/internal/simd/square_roots.h"

namespace heatclust::simd {

#if defined(HEATCLUST_HAVE_AVX2_PATH)
__attribute__((target("avx2"))) void SquareRootsInPlaceAvx2(double* values, std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    _mm256_storeu_pd(values + i, _mm256_sqrt_pd(_mm256_loadu_pd(values + i)));
  }
  SquareRootsInPlacePortable(values + i, count - i);
}
#else
void SquareRootsInPlaceAvx2(double* values, std::size_t count) {
  SquareRootsInPlacePortable(values, count);
}
#endif

}  // namespace heatclust::simd
