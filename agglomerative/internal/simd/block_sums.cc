// SPDX-License-Identifier: MIT
#include "agglomerative/internal/simd/block_sums.h"

#include <cstddef>
#include <cstring>

#include "agglomerative/internal/pair_metrics.h"
#include "agglomerative/internal/simd/avx2_path.h"
#include "agglomerative/internal/simd/cpu_features.h"

namespace heatclust::simd {
namespace {

// Four lanes; GCC compiles the element-wise operations to one AVX
// instruction each, or two SSE2 ones.
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));
using LaneBits = long long __attribute__((vector_size(4 * sizeof(double))));

// Every coefficient sums products, so the correlation family shares the
// correlation's kernel.
constexpr int SumsMetric(int metric) {
  // Codes from kMetricCorrelation up collapse onto it, so the result also serves as an index into
  // KernelFor's table; the differences between coefficients lie in the row preparation and in
  // FinishSum.
  return metric < kMetricCorrelation ? metric : kMetricCorrelation;
}

// Forced inline so that the body is compiled for its caller's target, AVX2 inside Avx2Sums and the
// baseline inside PortableSums.
template <int kMetric>
__attribute__((always_inline)) inline void Step(Lanes& sum, double x, const Lanes& y) {
  if (kMetric >= kMetricCorrelation) {
    sum = sum + x * y;
    return;
  }
  const Lanes dev = x - y;
  if (kMetric == kMetricManhattan || kMetric == kMetricMaximum) {
    const LaneBits magnitude = LaneBits{} + 0x7fffffffffffffffLL;  // clears the sign: fabs
    const Lanes size = reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(dev) & magnitude);
    // The strict comparison keeps the running value on ties. For the maximum, differences 3, -5, 4
    // from a start of the lowest double give 3, 5, 5.
    sum = kMetric == kMetricManhattan ? sum + size : (size > sum ? size : sum);
    return;
  }
  // Euclidean and squared Euclidean both end here; the square root is left to FinishSum.
  sum = sum + dev * dev;
}

template <int kMetric>
__attribute__((always_inline)) inline void Sums(const double* x, const double* panel, int len,
                                                double start, double* sums) {
  // Adding the scalar spreads `start` over all four lanes; with len 0 every sum is returned as
  // `start`.
  Lanes low = Lanes{} + start;
  Lanes high = low;
  for (int t = 0; t < len; ++t) {
    // At t = 3 the block's rows 0 to 3 are read from panel[24..27] and rows 4 to 7 from
    // panel[28..31].
    const double* y = panel + static_cast<std::size_t>(t) * kBlockRows;
    Lanes y_low;
    Lanes y_high;
    // memcpy loads without asking for the vector type's 32-byte alignment, which a panel inside a
    // std::vector<double> need not have.
    std::memcpy(&y_low, y, sizeof y_low);
    std::memcpy(&y_high, y + 4, sizeof y_high);
    Step<kMetric>(low, x[t], y_low);
    Step<kMetric>(high, x[t], y_high);
  }
  std::memcpy(sums, &low, sizeof low);
  std::memcpy(sums + 4, &high, sizeof high);
}

template <int kMetric>
void PortableSums(const double* x, const double* panel, int len, double start, double* sums) {
  Sums<kMetric>(x, panel, len, start, sums);
}

#if defined(HEATCLUST_HAVE_AVX2_PATH)
// The target names avx2 and not fma, in keeping with the separate multiply and add that equal bits
// depend on.
template <int kMetric>
__attribute__((target("avx2"))) void Avx2Sums(const double* x, const double* panel, int len,
                                              double start, double* sums) {
  Sums<kMetric>(x, panel, len, start, sums);
}
#endif

using Kernel = void (*)(const double*, const double*, int, double, double*);

template <int kMetric>
Kernel Choose() {
#if defined(HEATCLUST_HAVE_AVX2_PATH)
  if (HasAvx2()) return &Avx2Sums<kMetric>;
#endif
  return &PortableSums<kMetric>;
}

// The function-local static is initialised thread-safely, which matters as team members may make
// the first call together.
Kernel KernelFor(int metric) {
  // Chosen once per metric (kernels[m] is Choose<m>()).
  static const Kernel kernels[] = {Choose<kMetricEuclidean>(), Choose<kMetricSqEuclidean>(),
                                   Choose<kMetricManhattan>(), Choose<kMetricMaximum>(),
                                   Choose<kMetricCorrelation>()};
  return kernels[SumsMetric(metric)];
}

}  // namespace

void BlockSums(int metric, const double* x, const double* panel, int len, double start,
               double* sums) {
  KernelFor(metric)(x, panel, len, start, sums);
}

void PortableBlockSums(int metric, const double* x, const double* panel, int len, double start,
                       double* sums) {
  WithMetric(SumsMetric(metric), [&](auto code) {
    PortableSums<SumsMetric(decltype(code)::value)>(x, panel, len, start, sums);
  });
}

}  // namespace heatclust::simd
