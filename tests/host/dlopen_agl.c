// SPDX-License-Identifier: MIT
/* A C host that is not linked against the library: it loads it by path
 * and finds Agl by its plain name, as a plug-in host does. */
#include <dlfcn.h>
#include <stdio.h>

#include "support/host_checks.h"

typedef void (*AglFn)(int*, const int*, int*, double*, const int*, int*, int*, double*);

int main(int argc, char** argv) {
  void* lib = open_library(argc, argv);
  if (!lib) return 1;
  AglFn agl = (AglFn)find(lib, "Agl");
  if (!agl) return 1;

  /* Rows (0, 0), (10, 0), (1, 0) under average linkage. */
  int dimension[3], merge[6], rows[3], cols[2];
  double height[3];
  double data[6] = {0, 10, 1, 0, 0, 0};
  const int method = 1;
  const int dims[2] = {3, 2};
  agl(dimension, &method, merge, height, dims, rows, cols, data);

  const int want_dimension[3] = {0, 0, 1};
  const int want_merge[6] = {-1, -2, -1, -3, 1, -2};
  const double want_height[3] = {1, 9.5, 10.5};
  const int want_rows[3] = {2, 1, 3};
  const int want_cols[2] = {1, 2};
  const double want_data[6] = {0, 10, 11.0 / 3, 0, 5, 11.0 / 6};
  expect_int("dimension", dimension, want_dimension, 3);
  expect_int("merge", merge, want_merge, 6);
  expect_real("height", height, want_height, 3);
  expect_int("row order", rows, want_rows, 3);
  expect_int("column order", cols, want_cols, 2);
  expect_real("data", data, want_data, 6);

  /* A count of zero must come back without touching anything. */
  int untouched = -7;
  const int empty[2] = {0, 4};
  agl(&untouched, &method, &untouched, height, empty, &untouched, &untouched, data);
  if (untouched != -7) {
    printf("FAIL zero count wrote into a buffer\n");
    ++failures;
  }

  dlclose(lib);
  if (failures == 0) printf("dlopen host: Agl by plain name OK\n");
  return failures == 0 ? 0 : 1;
}
