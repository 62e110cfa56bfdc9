// SPDX-License-Identifier: MIT
#include "agglomerative/internal/simd/cpu_features.h"

#include "agglomerative/internal/simd/avx2_path.h"

namespace heatclust::simd {

bool HasAvx2() {
#if defined(HEATCLUST_HAVE_AVX2_PATH) && !defined(HEATCLUST_PORTABLE_KERNELS)
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;  // no AVX2 path here, or a build that tests the portable kernels end to end
#endif
}

}  // namespace heatclust::simd
