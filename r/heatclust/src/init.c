// SPDX-License-Identifier: MIT
/* Registers the package's .Call routines (calls.c): R finds them by these
 * names only, never by a search of the shared object. */
#include <R_ext/Rdynload.h>
#include <stddef.h>

#include "calls.h"

#define ROUTINE(name, count) \
  { #name, (DL_FUNC)&name, count }

static const R_CallMethodDef kRoutines[] = {ROUTINE(heatclust_physical_memory, 0),
                                            ROUTINE(heatclust_agl, 3),
                                            ROUTINE(heatclust_row_distances, 3),
                                            ROUTINE(heatclust_cluster_distances, 5),
                                            ROUTINE(heatclust_cluster_data, 4),
                                            ROUTINE(heatclust_optimal_order, 2),
                                            ROUTINE(heatclust_cut_height, 2),
                                            ROUTINE(heatclust_color_limits, 2),
                                            ROUTINE(heatclust_dendrogram, 5),
                                            ROUTINE(heatclust_rectangles, 3),
                                            {NULL, NULL, 0}};

void R_init_heatclust(DllInfo* dll) {
  R_registerRoutines(dll, NULL, kRoutines, NULL, NULL);
  R_useDynamicSymbols(dll, FALSE);
}
