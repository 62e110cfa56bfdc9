/* The plain-named entries of libheatclust, for C hosts (and any host that
 * loads the library and looks the names up with dlsym, ctypes or .C).
 *
 * Calling convention: every argument is a pointer to 32-bit signed integers
 * or to 64-bit reals; matrices are column-major (element (i, j) of a matrix
 * with r rows at i + j*r); the caller allocates every buffer at its full
 * size; no entry returns a value, validates its arguments or reports an
 * error. */
#ifndef HEATCLUST_INTERFACE_HEATCLUST_H_
#define HEATCLUST_INTERFACE_HEATCLUST_H_

#include "interface/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Two-way agglomerative clustering of the rows and columns of a matrix.
 * With n = dims[0] rows, m = dims[1] columns and N = n + m - 2 merges:
 *   dimension   out, N          0 for a row merge, 1 for a column merge
 *   method      in, 1           0/3 Ward, 1 average, 2 centroid, 4 single,
 *                               5 complete, any other code Ward
 *   merge       out, 2*N        N x 2 member numbers: -(x+1) a leaf at
 *                               0-based position x, r the dimension's r-th
 *                               merge
 *   height      out, N          merge heights
 *   dims        in, 2           n, m
 *   row_order   out, n          1-based row numbers in leaf order
 *   col_order   out, m          1-based column numbers in leaf order
 *   data        in/out, n*m     the matrix; overwritten with cluster means
 * Counts below 1 return at once and write nothing. */
HEATCLUST_API void Agl(int* dimension, const int* method, int* merge, double* height,
                       const int* dims, int* row_order, int* col_order, double* data);

/* Group-average (UPGMA) clustering of the rows of a matrix by Euclidean
 * distance, run to its end; nothing is written back.
 *   dims        in, 2           r rows, c columns (a negative c counts as 0)
 *   data        in, r*c         the matrix, only read
 * Fewer than 2 rows make no merge. */
HEATCLUST_API void ProcessBiClustering(const int* dims, const double* data);

/* The same clustering, with its tree written out in the form that
 * ProcessRightSideDendrogram draws. With r = dims[0] and M = r - 1 merges:
 *   dims        in, 2           r rows, c columns (a negative c counts as 0)
 *   data        in, r*c         the matrix, only read
 *   merge       out, 2*M        M x 2 member numbers: -(i+1) row i, k the
 *                               k-th merge; the first member is the smaller
 *                               number
 *   height      out, M          the distance of each merge; NaN where the
 *                               data hold NaN, and not always increasing
 *   order       out, r          1-based row numbers in leaf order, each
 *                               merge's first member before its second
 * r below 1 returns at once and writes nothing; r = 1 writes order {1}. */
HEATCLUST_API void ProcessBiClusteringTree(const int* dims, const double* data, int* merge,
                                           double* height, int* order);

#ifdef __cplusplus
}
#endif

#endif /* HEATCLUST_INTERFACE_HEATCLUST_H_ */
