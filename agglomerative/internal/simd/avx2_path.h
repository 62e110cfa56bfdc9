// SPDX-License-Identifier: MIT
// Whether this build has the AVX2 paths: on x86 they are compiled (with a
// per-function target attribute, the rest of the library staying plain
// x86-64) and chosen at run time by HasAvx2() (cpu_features.h); elsewhere every *Avx2
// function falls back to its portable twin.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_AVX2_PATH_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_AVX2_PATH_H_

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HEATCLUST_HAVE_AVX2_PATH 1
#endif

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_AVX2_PATH_H_
