// SPDX-License-Identifier: MIT
// The pair-sum kernel with 256-bit vectors: four pairs (p, q) ... (p, q + 3)
// side by side, each lane adding its own pair's terms in coordinate order.
// Only this function is built for AVX2, so the rest of the library runs on
// any x86-64; multiply and add stay separate instructions (no fused
// multiply-add), as in the scalar loop.
#include "agglomerative/internal/simd/avx2_path.h"
#include "agglomerative/internal/simd/pair_sums.h"
#include "agglomerative/internal/simd/pair_sums_tiling.h"

namespace heatclust::simd {

#if defined(HEATCLUST_HAVE_AVX2_PATH)
namespace {

__attribute__((target("avx2"))) void Avx2Row(const double* xp, const double* const* coord,
                                             int count, int begin, int end, double* out,
                                             bool fresh) {
  int q = begin;
  for (; q + 16 <= end; q += 16) {
    double* o = out + (q - begin);
    const __m256d zero = _mm256_setzero_pd();
    __m256d s0 = fresh ? zero : _mm256_loadu_pd(o);
    __m256d s1 = fresh ? zero : _mm256_loadu_pd(o + 4);
    __m256d s2 = fresh ? zero : _mm256_loadu_pd(o + 8);
    __m256d s3 = fresh ? zero : _mm256_loadu_pd(o + 12);
    for (int j = 0; j < count; ++j) {
      const __m256d x = _mm256_set1_pd(xp[j]);
      const double* c = coord[j] + q;
      const __m256d d0 = _mm256_sub_pd(x, _mm256_loadu_pd(c));
      const __m256d d1 = _mm256_sub_pd(x, _mm256_loadu_pd(c + 4));
      const __m256d d2 = _mm256_sub_pd(x, _mm256_loadu_pd(c + 8));
      const __m256d d3 = _mm256_sub_pd(x, _mm256_loadu_pd(c + 12));
      s0 = _mm256_add_pd(s0, _mm256_mul_pd(d0, d0));
      s1 = _mm256_add_pd(s1, _mm256_mul_pd(d1, d1));
      s2 = _mm256_add_pd(s2, _mm256_mul_pd(d2, d2));
      s3 = _mm256_add_pd(s3, _mm256_mul_pd(d3, d3));
    }
    _mm256_storeu_pd(o, s0);
    _mm256_storeu_pd(o + 4, s1);
    _mm256_storeu_pd(o + 8, s2);
    _mm256_storeu_pd(o + 12, s3);
  }
  for (; q + 4 <= end; q += 4) {
    double* o = out + (q - begin);
    __m256d s0 = fresh ? _mm256_setzero_pd() : _mm256_loadu_pd(o);
    for (int j = 0; j < count; ++j) {
      const __m256d d0 = _mm256_sub_pd(_mm256_set1_pd(xp[j]), _mm256_loadu_pd(coord[j] + q));
      s0 = _mm256_add_pd(s0, _mm256_mul_pd(d0, d0));
    }
    _mm256_storeu_pd(o, s0);
  }
  for (; q < end; ++q) {
    double s = fresh ? 0.0 : out[q - begin];
    for (int j = 0; j < count; ++j) {
      const double diff = xp[j] - coord[j][q];
      s += diff * diff;
    }
    out[q - begin] = s;
  }
}

// Avx2Row for two rows p and r at once: each partner's coordinates are
// loaded once for both; every lane still adds its own pair's terms in order.
__attribute__((target("avx2"))) void Avx2RowPair(const double* xp, const double* xr,
                                                 const double* const* coord, int count, int begin,
                                                 int end, double* out_p, double* out_r,
                                                 bool fresh) {
  int q = begin;
  const __m256d zero = _mm256_setzero_pd();
  for (; q + 8 <= end; q += 8) {
    double* o = out_p + (q - begin);
    double* u = out_r + (q - begin);
    __m256d s0 = fresh ? zero : _mm256_loadu_pd(o);
    __m256d s1 = fresh ? zero : _mm256_loadu_pd(o + 4);
    __m256d t0 = fresh ? zero : _mm256_loadu_pd(u);
    __m256d t1 = fresh ? zero : _mm256_loadu_pd(u + 4);
    for (int j = 0; j < count; ++j) {
      const __m256d x = _mm256_set1_pd(xp[j]);
      const __m256d y = _mm256_set1_pd(xr[j]);
      const double* c = coord[j] + q;
      const __m256d c0 = _mm256_loadu_pd(c);
      const __m256d c1 = _mm256_loadu_pd(c + 4);
      const __m256d d0 = _mm256_sub_pd(x, c0);
      const __m256d d1 = _mm256_sub_pd(x, c1);
      const __m256d e0 = _mm256_sub_pd(y, c0);
      const __m256d e1 = _mm256_sub_pd(y, c1);
      s0 = _mm256_add_pd(s0, _mm256_mul_pd(d0, d0));
      s1 = _mm256_add_pd(s1, _mm256_mul_pd(d1, d1));
      t0 = _mm256_add_pd(t0, _mm256_mul_pd(e0, e0));
      t1 = _mm256_add_pd(t1, _mm256_mul_pd(e1, e1));
    }
    _mm256_storeu_pd(o, s0);
    _mm256_storeu_pd(o + 4, s1);
    _mm256_storeu_pd(u, t0);
    _mm256_storeu_pd(u + 4, t1);
  }
  Avx2Row(xp, coord, count, q, end, out_p + (q - begin), fresh);
  Avx2Row(xr, coord, count, q, end, out_r + (q - begin), fresh);
}

}  // namespace

void AccumulatePairSumsAvx2(const double* const* coord, int count, int k, PairRows rows,
                            double* sums) {
  ForEachPairTileByTwoRows(coord, count, k, rows, sums, Avx2Row, Avx2RowPair, false);
}

void StorePairSumsAvx2(const double* const* coord, int count, int k, PairRows rows, double* sums) {
  ForEachPairTileByTwoRows(coord, count, k, rows, sums, Avx2Row, Avx2RowPair, true);
}

#else

// Never selected without the instruction set; kept so that callers link.
void AccumulatePairSumsAvx2(const double* const* coord, int count, int k, PairRows rows,
                            double* sums) {
  AccumulatePairSumsPortable(coord, count, k, rows, sums);
}

void StorePairSumsAvx2(const double* const* coord, int count, int k, PairRows rows, double* sums) {
  StorePairSumsPortable(coord, count, k, rows, sums);
}

#endif

}  // namespace heatclust::simd
