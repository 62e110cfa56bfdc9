// SPDX-License-Identifier: MIT
#include "agglomerative/distance.h"

#include <cmath>
#include <cstddef>
#include <limits>

// Measures items over the unmasked coordinates, fills a symmetric matrix with those distances, and
// finds its smallest entry. PDist must run before Min_Index, and both must see the same active
// flags, since entries of inactive items are left stale.
double EuclideanDist(double* data, int a, int b, int stride, int len, bool rows, bool* mask) {
  // Offsets are formed in ptrdiff_t: a matrix of 2^31 elements or more still
  // addresses correctly instead of overflowing a 32-bit product.
  const std::ptrdiff_t step = rows ? stride : 1;
  // A column item starts at its index times len: with 5 rows, column 2 starts at element 10.
  const double* xa = rows ? data + a : data + static_cast<std::ptrdiff_t>(a) * len;
  const double* xb = rows ? data + b : data + static_cast<std::ptrdiff_t>(b) * len;
  double sum = 0.0;
  for (int t = 0; t < len; ++t) {
    if (mask[t]) {
      const double diff = xa[t * step] - xb[t * step];
      sum += diff * diff;
    }
  }
  return std::sqrt(sum);
}

void PDist(double* data, double** D, int k, int len, bool rows, bool* active, bool* mask) {
  for (int p = 0; p < k; ++p) {
    if (!active[p]) continue;
    D[p][p] = 0.0;
    for (int q = p + 1; q < k; ++q) {
      if (!active[q]) continue;
      // k serves as the stride because in the row orientation the items are the matrix's rows.
      const double d = EuclideanDist(data, p, q, k, len, rows, mask);
      D[p][q] = d;
      D[q][p] = d;
    }
  }
}

double Min_Index(double** D, int k, int* pair, bool* active) {
  double best = std::numeric_limits<double>::max();
  pair[0] = -1;
  pair[1] = -1;
  for (int p = 0; p < k - 1; ++p) {
    if (!active[p]) continue;
    const double* row = D[p];
    for (int q = p + 1; q < k; ++q) {
      // The value is compared first, so stale entries may be read, but the active flag keeps them
      // from being chosen.
      if (row[q] < best && active[q]) {
        best = row[q];
        pair[0] = p;
        pair[1] = q;
      }
    }
  }
  return best;
}
