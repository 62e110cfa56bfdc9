// SPDX-License-Identifier: MIT
/* Registers the library's plain entries that the R functions call with .C,
 * and the package's own helper. */
#include <R_ext/Rdynload.h>
#include <stddef.h>
#include <unistd.h>

#include "interface/heatclust.h"

/* The machine's physical memory in bytes, or -1 where the system does not
 * say: the R functions refuse work that could never fit. */
static void heatclust_physical_memory(double* bytes) {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGE_SIZE)
  long pages = sysconf(_SC_PHYS_PAGES);
  long size = sysconf(_SC_PAGE_SIZE);
  *bytes = pages > 0 && size > 0 ? (double)pages * (double)size : -1.0;
#else
  *bytes = -1.0;
#endif
}

static const R_CMethodDef kEntries[] = {
    {"AglDistances", (DL_FUNC)&AglDistances, 10, NULL},
    {"ProcessColDendrogram", (DL_FUNC)&ProcessColDendrogram, 7, NULL},
    {"ProcessRightSideDendrogram", (DL_FUNC)&ProcessRightSideDendrogram, 7, NULL},
    {"ProcessClusterOnRect", (DL_FUNC)&ProcessClusterOnRect, 7, NULL},
    {"RowDistances", (DL_FUNC)&RowDistances, 5, NULL},
    {"ClusterDistances", (DL_FUNC)&ClusterDistances, 7, NULL},
    {"OptimalLeafOrder", (DL_FUNC)&OptimalLeafOrder, 4, NULL},
    {"heatclust_physical_memory", (DL_FUNC)&heatclust_physical_memory, 1, NULL},
    {NULL, NULL, 0, NULL}};

void R_init_heatclust(DllInfo* dll) {
  R_registerRoutines(dll, kEntries, NULL, NULL, NULL);
  R_useDynamicSymbols(dll, FALSE);
}
