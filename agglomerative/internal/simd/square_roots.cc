#include "agglomerative/internal/simd/square_roots.h"

#include <cmath>

#include "agglomerative/internal/simd/pair_sums.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HEATCLUST_HAVE_AVX2_PATH 1
#endif

namespace heatclust::simd {

void SquareRootsInPlacePortable(double* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) values[i] = std::sqrt(values[i]);
}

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

void SquareRootsInPlace(double* values, std::size_t count) {
  if (HasAvx2()) {
    SquareRootsInPlaceAvx2(values, count);
  } else {
    SquareRootsInPlacePortable(values, count);
  }
}

}  // namespace heatclust::simd
