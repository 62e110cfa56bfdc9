/* Registers the library's plain entries that the R functions call with .C. */
#include <R_ext/Rdynload.h>
#include <stddef.h>

#include "interface/heatclust.h"

static const R_CMethodDef kEntries[] = {
    {"AglDistances", (DL_FUNC)&AglDistances, 10, NULL},
    {"ProcessColDendrogram", (DL_FUNC)&ProcessColDendrogram, 7, NULL},
    {"ProcessRightSideDendrogram", (DL_FUNC)&ProcessRightSideDendrogram, 7, NULL},
    {"ProcessClusterOnRect", (DL_FUNC)&ProcessClusterOnRect, 7, NULL},
    {NULL, NULL, 0, NULL}};

void R_init_heatclust(DllInfo* dll) {
  R_registerRoutines(dll, kEntries, NULL, NULL, NULL);
  R_useDynamicSymbols(dll, FALSE);
}
