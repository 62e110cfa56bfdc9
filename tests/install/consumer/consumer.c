// SPDX-License-Identifier: MIT
/* A tiny host built against an installed heatclust: clusters a 3 x 2
 * matrix and checks the merges against the known answer. */
#include <stdio.h>

#include "interface/heatclust.h"

int main(void) {
  // Values run down the columns: the rows are (0, 0), (10, 0) and (1, 0).
  double data[6] = {0, 10, 1, 0, 0, 0};
  int dims[2] = {3, 2}, method = 1;
  int dimension[3], merge[6], rows[3], cols[2];
  double height[3];
  Agl(dimension, &method, merge, height, dims, rows, cols, data);
  // Merge t spans entries t and t + 3: rows 1 and 3 join, then row 2 with that cluster, then the
  // two columns.
  const int expected_merge[6] = {-1, -2, -1, -3, 1, -2};
  // Row 2 lies 10 and 9 from the joined rows, so average linkage gives 9.5.
  const double expected_height[3] = {1, 9.5, 10.5};
  for (int t = 0; t < 6; ++t) {
    if (merge[t] != expected_merge[t]) {
      fprintf(stderr, "merge entry %d is %d, expected %d\n", t, merge[t], expected_merge[t]);
      return 1;
    }
  }
  for (int t = 0; t < 3; ++t) {
    if (height[t] != expected_height[t]) {
      fprintf(stderr, "height %d is %g, expected %g\n", t, height[t], expected_height[t]);
      return 1;
    }
  }
  // The cut lies below the only merge, so both leaves stay clusters of their own.
  double lines[16], limits[2], cut = 0.5, member[2] = {-1, -2}, h = 1;
  int merges = 1, order[2] = {1, 2};
  ProcessColDendrogram(&merges, member, &h, order, &cut, lines, limits);
  if (limits[0] != 1.0 || limits[1] != 1.0) {
    fprintf(stderr, "cluster limits %g %g, expected 1 1\n", limits[0], limits[1]);
    return 1;
  }
  printf("installed heatclust works\n");
  return 0;
}
