// The plain-named entry of the two-way agglomeration.
#include "agglomerative/agl_fast.h"
#include "interface/entry_guard.h"
#include "interface/heatclust.h"

extern "C" void Agl(int* dimension, const int* method, int* merge, double* height, const int* dims,
                    int* row_order, int* col_order, double* data) {
  const int n = dims[0];
  const int m = dims[1];
  // Nothing can be reported to the host, so a count below 1 writes nothing.
  if (n < 1 || m < 1) return;
  heatclust::RunEntry([&] {
    heatclust::AglFast(dimension, *method, merge, height, n, m, row_order, col_order, data);
  });
}
