// SPDX-License-Identifier: MIT
// What the processor offers, asked once per call site by the kernels'
// dispatchers (pair_sums.cc, running_sums.cc, square_roots.cc,
// block_sums.cc) to pick the AVX2 path or its portable twin.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_CPU_FEATURES_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_CPU_FEATURES_H_

namespace heatclust::simd {

// True when this build has the AVX2 paths and the processor runs them;
// always false in a build of the portable kernels.
bool HasAvx2();

}  // namespace heatclust::simd

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_CPU_FEATURES_H_
