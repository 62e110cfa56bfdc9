// SPDX-License-Identifier: MIT
// The first minimum with 256-bit vectors: sixteen values per step in four
// independent lanes of least values (a strict `<` per lane, so NaN never
// enters), then a second look for the first value equal to the least.
#include <limits>

#include "agglomerative/internal/simd/avx2_path.h"
#include "agglomerative/internal/simd/first_minimum.h"

namespace heatclust::simd {

#if defined(HEATCLUST_HAVE_AVX2_PATH)
namespace {

__attribute__((target("avx2"))) inline __m256d Least(__m256d best, __m256d v) {
  return _mm256_blendv_pd(best, v, _mm256_cmp_pd(v, best, _CMP_LT_OQ));
}

}  // namespace

__attribute__((target("avx2"))) std::ptrdiff_t FirstMinimumAvx2(const double* values,
                                                                std::ptrdiff_t count,
                                                                double* value) {
  const __m256d none = _mm256_set1_pd(std::numeric_limits<double>::max());
  __m256d b0 = none;
  __m256d b1 = none;
  __m256d b2 = none;
  __m256d b3 = none;
  std::ptrdiff_t i = 0;
  for (; i + 16 <= count; i += 16) {
    b0 = Least(b0, _mm256_loadu_pd(values + i));
    b1 = Least(b1, _mm256_loadu_pd(values + i + 4));
    b2 = Least(b2, _mm256_loadu_pd(values + i + 8));
    b3 = Least(b3, _mm256_loadu_pd(values + i + 12));
  }
  const __m256d lanes = Least(Least(b0, b1), Least(b2, b3));
  alignas(32) double lane[4];
  _mm256_store_pd(lane, lanes);
  double least = std::numeric_limits<double>::max();
  for (const double v : lane) least = v < least ? v : least;
  for (std::ptrdiff_t j = i; j < count; ++j) least = values[j] < least ? values[j] : least;
  if (!(least < std::numeric_limits<double>::max())) return -1;

  const __m256d target = _mm256_set1_pd(least);
  std::ptrdiff_t j = 0;
  for (; j + 4 <= count; j += 4) {
    const int mask =
        _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(values + j), target, _CMP_EQ_OQ));
    if (mask != 0) {
      j += __builtin_ctz(static_cast<unsigned>(mask));
      *value = values[j];
      return j;
    }
  }
  for (; values[j] != least; ++j) {
  }
  *value = values[j];
  return j;
}
#else
std::ptrdiff_t FirstMinimumAvx2(const double* values, std::ptrdiff_t count, double* value) {
  return FirstMinimumPortable(values, count, value);
}
#endif

}  // namespace heatclust::simd
