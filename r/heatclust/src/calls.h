// SPDX-License-Identifier: MIT
/* The .Call routines of the package (calls.c), registered in init.c. */
#ifndef HEATCLUST_R_CALLS_H_
#define HEATCLUST_R_CALLS_H_

#include <Rinternals.h>

SEXP heatclust_physical_memory(void);
SEXP heatclust_agl(SEXP data, SEXP method, SEXP threads);
SEXP heatclust_row_distances(SEXP data, SEXP metric, SEXP threads);
// Overwrites distances itself when overwrite is TRUE; FALSE or NA works on a duplicate.
SEXP heatclust_cluster_distances(SEXP distances, SEXP n_items, SEXP linkage, SEXP threads,
                                 SEXP overwrite);
// NULL, not a list, when the library lacks ClusterData.
SEXP heatclust_cluster_data(SEXP data, SEXP metric, SEXP linkage, SEXP threads);
// The item count comes from merge's length: 6 entries mean 4 items.
SEXP heatclust_optimal_order(SEXP merge, SEXP distances);
SEXP heatclust_cut_height(SEXP height, SEXP clusters);
SEXP heatclust_color_limits(SEXP values, SEXP robust);
SEXP heatclust_dendrogram(SEXP side, SEXP merge, SEXP height, SEXP order, SEXP cut);
// count alone sizes the result, so it must equal row marks times column marks: 2 by 3 needs 6,
// giving 42 reals.
SEXP heatclust_rectangles(SEXP row_marks, SEXP col_marks, SEXP count);

#endif /* HEATCLUST_R_CALLS_H_ */
