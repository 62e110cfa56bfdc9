// SPDX-License-Identifier: MIT
/* The R functions' way into the library: one .Call routine per entry.
 * Each takes R vectors whose types and lengths the R code has already
 * checked (the entries check nothing), allocates the outputs at their full
 * size with R's long-vector lengths, and returns them in a named list.
 * Inputs an entry overwrites are duplicated first, unless the R code hands
 * over a copy of its own, so no R object changes under its owner's feet. */
#include "calls.h"

#include <R.h>
#include <Rinternals.h>
#include <unistd.h>

#include "interface/heatclust.h"

#ifdef HEATCLUST_HAVE_CLUSTER_DATA
/* A copy of the library whose header declares the entry but whose sources
 * lack it still loads: the call then reports it missing. */
#pragma weak ClusterData
#endif

/* A named list of `count` values. */
static SEXP named_list(int count, const char** names, SEXP* values) {
  SEXP list = PROTECT(allocVector(VECSXP, count));
  SEXP labels = PROTECT(allocVector(STRSXP, count));
  for (int i = 0; i < count; ++i) {
    SET_VECTOR_ELT(list, i, values[i]);
    SET_STRING_ELT(labels, i, mkChar(names[i]));
  }
  setAttrib(list, R_NamesSymbol, labels);
  UNPROTECT(2);
  return list;
}

/* A vector of `length` copies of `fill`: the entries that write nothing
 * when their memory runs out leave it there for the R code to see. */
static SEXP filled_real(R_xlen_t length, double fill) {
  SEXP v = allocVector(REALSXP, length);
  double* p = REAL(v);
  for (R_xlen_t i = 0; i < length; ++i) p[i] = fill;
  return v;
}

static SEXP filled_int(R_xlen_t length, int fill) {
  SEXP v = allocVector(INTSXP, length);
  int* p = INTEGER(v);
  for (R_xlen_t i = 0; i < length; ++i) p[i] = fill;
  return v;
}

SEXP heatclust_physical_memory(void) {
  double bytes = -1.0;
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGE_SIZE)
  long pages = sysconf(_SC_PHYS_PAGES);
  long size = sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && size > 0) bytes = (double)pages * (double)size;
#endif
  return ScalarReal(bytes);
}

SEXP heatclust_agl(SEXP data, SEXP method, SEXP threads) {
  SEXP dims_attr = getAttrib(data, R_DimSymbol);
  const int dims[2] = {INTEGER(dims_attr)[0], INTEGER(dims_attr)[1]};
  const R_xlen_t total = (R_xlen_t)dims[0] + dims[1] - 2;
  SEXP values[6];
  values[0] = PROTECT(filled_int(total, 0));     /* dimension */
  values[1] = PROTECT(filled_int(2 * total, 0)); /* merge */
  values[2] = PROTECT(filled_real(total, 0.0));  /* height */
  values[3] = PROTECT(filled_real(total, 0.0));  /* distance */
  values[4] = PROTECT(filled_int(dims[0], 0));   /* rows */
  values[5] = PROTECT(filled_int(dims[1], 0));   /* cols */
  SEXP work = PROTECT(duplicate(data));          /* overwritten with cluster means */
  AglDistances(INTEGER(values[0]), INTEGER(method), INTEGER(values[1]), REAL(values[2]),
               REAL(values[3]), dims, INTEGER(values[4]), INTEGER(values[5]), REAL(work),
               INTEGER(threads));
  const char* names[] = {"dimension", "merge", "height", "distance", "rows", "cols"};
  SEXP result = named_list(6, names, values);
  UNPROTECT(7);
  return result;
}

SEXP heatclust_row_distances(SEXP data, SEXP metric, SEXP threads) {
  SEXP dims_attr = getAttrib(data, R_DimSymbol);
  const int dims[2] = {INTEGER(dims_attr)[0], INTEGER(dims_attr)[1]};
  const R_xlen_t n = dims[0];
  SEXP distances = PROTECT(filled_real(n * (n - 1) / 2, NA_REAL));
  RowDistances(dims, REAL(data), INTEGER(metric), REAL(distances), INTEGER(threads));
  UNPROTECT(1);
  return distances;
}

SEXP heatclust_cluster_distances(SEXP distances, SEXP n_items, SEXP linkage, SEXP threads,
                                 SEXP overwrite) {
  const int n = INTEGER(n_items)[0];
  /* The entry works in the triangle; the caller lets it use its own copy
   * only where nothing else holds that copy. */
  SEXP work = PROTECT(asLogical(overwrite) == TRUE ? distances : duplicate(distances));
  SEXP values[3];
  values[0] = PROTECT(filled_int(2 * ((R_xlen_t)n - 1), 0));
  values[1] = PROTECT(filled_real((R_xlen_t)n - 1, 0.0));
  values[2] = PROTECT(filled_int(n, 0));
  ClusterDistances(&n, INTEGER(linkage), REAL(work), INTEGER(values[0]), REAL(values[1]),
                   INTEGER(values[2]), INTEGER(threads));
  const char* names[] = {"merge", "height", "order"};
  SEXP result = named_list(3, names, values);
  UNPROTECT(4);
  return result;
}

SEXP heatclust_cluster_data(SEXP data, SEXP metric, SEXP linkage, SEXP threads) {
#ifdef HEATCLUST_HAVE_CLUSTER_DATA
  if (&ClusterData == NULL) return R_NilValue;
  SEXP dims_attr = getAttrib(data, R_DimSymbol);
  const int dims[2] = {INTEGER(dims_attr)[0], INTEGER(dims_attr)[1]};
  const R_xlen_t n = dims[0];
  SEXP values[3];
  values[0] = PROTECT(filled_int(2 * (n - 1), 0));
  values[1] = PROTECT(filled_real(n - 1, 0.0));
  values[2] = PROTECT(filled_int(n, 0));
  ClusterData(dims, REAL(data), INTEGER(metric), INTEGER(linkage), INTEGER(values[0]),
              REAL(values[1]), INTEGER(values[2]), INTEGER(threads));
  const char* names[] = {"merge", "height", "order"};
  SEXP result = named_list(3, names, values);
  UNPROTECT(3);
  return result;
#else
  (void)data;
  (void)metric;
  (void)linkage;
  (void)threads;
  return R_NilValue; /* this copy of the library has no clustering from the data */
#endif
}

SEXP heatclust_optimal_order(SEXP merge, SEXP distances) {
  const int n = (int)(XLENGTH(merge) / 2 + 1);
  SEXP order = PROTECT(filled_int(n, -1));
  OptimalLeafOrder(&n, INTEGER(merge), REAL(distances), INTEGER(order));
  UNPROTECT(1);
  return order;
}

SEXP heatclust_cut_height(SEXP height, SEXP clusters) {
  const int merges = (int)XLENGTH(height);
  SEXP cut = PROTECT(ScalarReal(NA_REAL));
  CutHeight(&merges, REAL(height), INTEGER(clusters), REAL(cut));
  UNPROTECT(1);
  return cut;
}

SEXP heatclust_color_limits(SEXP values, SEXP robust) {
  /* The values as one column, so any long vector fits the 32-bit counts
   * while it has fewer than 2^31 values, which the R code checks. */
  const int dims[2] = {(int)XLENGTH(values), 1};
  SEXP limits = PROTECT(filled_real(2, NA_REAL));
  ColorLimits(dims, REAL(values), INTEGER(robust), REAL(limits));
  UNPROTECT(1);
  return limits;
}

SEXP heatclust_dendrogram(SEXP side, SEXP merge, SEXP height, SEXP order, SEXP cut) {
  const int m = (int)XLENGTH(height);
  SEXP values[2];
  values[0] = PROTECT(filled_real(16 * (R_xlen_t)m, NA_REAL));
  values[1] = PROTECT(filled_real((R_xlen_t)m + 1, NA_REAL));
  if (asInteger(side) == 0) {
    ProcessRightSideDendrogram(&m, REAL(merge), REAL(height), INTEGER(order), REAL(cut),
                               REAL(values[0]), REAL(values[1]));
  } else {
    ProcessColDendrogram(&m, REAL(merge), REAL(height), INTEGER(order), REAL(cut), REAL(values[0]),
                         REAL(values[1]));
  }
  const char* names[] = {"lines", "limits"};
  SEXP result = named_list(2, names, values);
  UNPROTECT(2);
  return result;
}

SEXP heatclust_rectangles(SEXP row_marks, SEXP col_marks, SEXP count) {
  const int dims[2] = {(int)XLENGTH(row_marks), (int)XLENGTH(col_marks)};
  const double extent[2] = {dims[0], dims[1]};
  const double origin[2] = {0.5, 0.5};
  const int colours = 0;
  SEXP rects = PROTECT(filled_real(7 * (R_xlen_t)asInteger(count), NA_REAL));
  ProcessClusterOnRect(dims, extent, origin, REAL(row_marks), REAL(col_marks), REAL(rects),
                       &colours);
  UNPROTECT(1);
  return rects;
}
