// SPDX-License-Identifier: MIT
// The running-sum row update with 256-bit vectors, four pairs per step.
#include <limits>

#include "agglomerative/internal/simd/avx2_path.h"
#include "agglomerative/internal/simd/running_sums.h"

namespace heatclust::simd {

#if defined(HEATCLUST_HAVE_AVX2_PATH)

// Updates the sums four at a time, keeping the running extremes in vector registers while the
// non-finite count goes straight into agg. After the loop the lanes are reduced into agg, and the
// last zero to three entries go through the portable function, which folds into the same
// aggregate. Without the AVX2 build the whole row takes that portable route.
__attribute__((target("avx2"))) void UpdateRunningRowAvx2(double leaving, double before,
                                                          double after, const double* leavings,
                                                          const double* befores,
                                                          const double* afters, double* sums,
                                                          int count, RowAggregate& agg) {
  const __m256d vl = _mm256_set1_pd(leaving);
  const __m256d vb = _mm256_set1_pd(before);
  const __m256d va = _mm256_set1_pd(after);
  const __m256d abs_mask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d inf = _mm256_set1_pd(std::numeric_limits<double>::infinity());
  __m256d largest = _mm256_set1_pd(agg.largest);
  __m256d smallest = _mm256_set1_pd(agg.smallest);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m256d dl = _mm256_sub_pd(vl, _mm256_loadu_pd(leavings + i));
    const __m256d db = _mm256_sub_pd(vb, _mm256_loadu_pd(befores + i));
    const __m256d dn = _mm256_sub_pd(va, _mm256_loadu_pd(afters + i));
    const __m256d tl = _mm256_mul_pd(dl, dl);
    const __m256d tb = _mm256_mul_pd(db, db);
    const __m256d tn = _mm256_mul_pd(dn, dn);
    const __m256d old = _mm256_loadu_pd(sums + i);
    const __m256d updated = _mm256_add_pd(_mm256_sub_pd(_mm256_sub_pd(old, tl), tb), tn);
    _mm256_storeu_pd(sums + i, updated);
    // The ordered comparison is false for NaN as well as for infinity, so the mask agrees with
    // std::isfinite.
    const __m256d finite = _mm256_cmp_pd(_mm256_and_pd(updated, abs_mask), inf, _CMP_LT_OQ);
    const __m256d magnitude =
        _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_and_pd(old, abs_mask), tl), tb), tn);
    // Non-finite lanes become 0.0, which cannot raise a non-negative largest. Unmasked, a NaN
    // would replace it, since max returns its second operand when either is NaN.
    largest = _mm256_max_pd(largest, _mm256_and_pd(finite, magnitude));
    // Here the neutral value is infinity; zeroed lanes would report a smallest of 0 that no sum
    // had.
    smallest = _mm256_min_pd(smallest, _mm256_blendv_pd(inf, updated, finite));
    // One mask bit is set per finite lane: 1011 in binary has three set, so one is added.
    agg.nonfinite += static_cast<std::size_t>(
        4 - __builtin_popcount(static_cast<unsigned>(_mm256_movemask_pd(finite))));
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, largest);
  for (double v : lanes) agg.largest = v > agg.largest ? v : agg.largest;
  _mm256_store_pd(lanes, smallest);
  for (double v : lanes) agg.smallest = v < agg.smallest ? v : agg.smallest;
  UpdateRunningRowPortable(leaving, before, after, leavings + i, befores + i, afters + i, sums + i,
                           count - i, agg);
}

#else

void UpdateRunningRowAvx2(double leaving, double before, double after, const double* leavings,
                          const double* befores, const double* afters, double* sums, int count,
                          RowAggregate& agg) {
  UpdateRunningRowPortable(leaving, before, after, leavings, befores, afters, sums, count, agg);
}

#endif

}  // namespace heatclust::simd
