// SPDX-License-Identifier: MIT
#include "agglomerative/internal/data_update.h"

#include <cstddef>

namespace heatclust {

// Folds row or column a into b in place as a size-weighted mean, leaving a unchanged: values 2 and
// 6 with sa 1, sb 3, s 4 give (2 + 18) / 4 = 5.
void MergeDataRows(double* data, int n, int m, int a, int b, double sa, double sb, double s) {
  const std::ptrdiff_t rows = n;
  for (std::ptrdiff_t c = 0; c < m; ++c) {
    double& xb = data[b + c * rows];
    xb = (data[a + c * rows] * sa + xb * sb) / s;
  }
}

void MergeDataColumns(double* data, int n, int a, int b, double sa, double sb, double s) {
  const std::ptrdiff_t rows = n;
  double* col_a = data + a * rows;
  double* col_b = data + b * rows;
  for (std::ptrdiff_t i = 0; i < rows; ++i) col_b[i] = (col_a[i] * sa + col_b[i] * sb) / s;
}

}  // namespace heatclust
