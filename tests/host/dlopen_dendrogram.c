// SPDX-License-Identifier: MIT
/* A C host that is not linked against the library: it loads it by path and
 * finds the two dendrogram entries and the rectangle entry by their plain
 * names, then checks the worked examples value for value. */
#include <dlfcn.h>
#include <stdio.h>

#include "support/host_checks.h"

typedef void (*DendrogramFn)(const int*, const double*, const double*, const int*, const double*,
                             double*, double*);
typedef void (*RectFn)(const int*, const double*, const double*, const double*, const double*,
                       double*, const int*);

int main(int argc, char** argv) {
  void* lib = open_library(argc, argv);
  if (!lib) return 1;
  DendrogramFn col = (DendrogramFn)find(lib, "ProcessColDendrogram");
  DendrogramFn row = (DendrogramFn)find(lib, "ProcessRightSideDendrogram");
  RectFn rect = (RectFn)find(lib, "ProcessClusterOnRect");
  if (!col || !row || !rect) return 1;

  /* Three columns: merge 1 joins leaves 1 and 2 at height 1, merge 2 joins
   * leaf 3 and cluster 1 at 2; cut at 1.5. */
  const int m = 2;
  const double merge[4] = {-1, -3, -2, 1};
  const double heights[2] = {1, 2};
  const int order[3] = {1, 2, 3};
  const double cut = 1.5;
  const double sixth = 1.0 / 6, third = 1.0 / 3, leaf3 = 0.8333333333333333;
  /* The two line records; record 1 is painted with the second of two
   * rainbow colours (cyan), record 2 stays black. */
  const double record[2][16] = {
      {0.5, 0, 0.5, 0.5, sixth, 0, sixth, 0.5, 0.5, 0.5, sixth, 0.5, 0, 1, 1, 1},
      {leaf3, 0, leaf3, 1, third, 0.5, third, 1, leaf3, 1, third, 1, 0, 0, 0, 1}};
  double want_col[32]; /* column-major: element (r, c) at r + 2 * c */
  for (int c = 0; c < 16; ++c) {
    for (int r = 0; r < 2; ++r) want_col[r + 2 * c] = record[r][c];
  }
  const double want_limits[3] = {1, 0, 1};
  double lines[32], limits[3];
  col(&m, merge, heights, order, &cut, lines, limits);
  expect_real("column lines", lines, want_col, 32);
  expect_real("column limits", limits, want_limits, 3);

  /* The rows: the same records with x and y exchanged in every point. */
  double want_row[32];
  for (int c = 0; c < 12; c += 2) {
    for (int r = 0; r < 2; ++r) {
      want_row[r + c * 2] = want_col[r + (c + 1) * 2];
      want_row[r + (c + 1) * 2] = want_col[r + c * 2];
    }
  }
  for (int i = 24; i < 32; ++i) want_row[i] = want_col[i];
  row(&m, merge, heights, order, &cut, lines, limits);
  expect_real("row lines", lines, want_row, 32);
  expect_real("row limits", limits, want_limits, 3);

  /* No merge: nothing is written. */
  const int none = 0;
  double untouched = -7.25;
  col(&none, merge, heights, order, &cut, &untouched, &untouched);
  row(&none, merge, heights, order, &cut, &untouched, &untouched);
  if (untouched != -7.25) {
    printf("FAIL a merge count of 0 wrote into a buffer\n");
    ++failures;
  }

  /* A 4 x 3 heat map with row marks at 0 and 2 and a column mark at 0. */
  const int dims[2] = {4, 3};
  const double extent[2] = {10, 6};
  const double origin[2] = {100, 200};
  const double row_marks[4] = {1, 0, 1, 0};
  const double col_marks[3] = {1, 0, 0};
  const double want_rects[14] = {200, 200, 100, 105, 206, 206, 105, 110, 1, 0, 0, 1, 0, 1};
  const int colors = 0;
  double rects[14];
  rect(dims, extent, origin, row_marks, col_marks, rects, &colors);
  expect_real("rectangles", rects, want_rects, 14);

  dlclose(lib);
  if (failures == 0) printf("dlopen host: dendrogram and rectangle entries by plain name OK\n");
  return failures == 0 ? 0 : 1;
}
