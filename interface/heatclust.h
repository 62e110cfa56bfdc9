// SPDX-License-Identifier: MIT
/* The plain-named entries of libheatclust, for C hosts (and any host that
 * loads the library and looks the names up with dlsym, ctypes or .C).
 *
 * Calling convention: every argument is a pointer to 32-bit signed integers
 * or to 64-bit reals; matrices are column-major (element (i, j) of a matrix
 * with r rows at i + j*r); the caller allocates every buffer at its full
 * size; no entry returns a value, validates its arguments or reports an
 * error, except the workspace entries at the end, which take a handle and
 * return a status.
 *
 * Thread counts: AglDistances, RowDistances, ClusterDistances and ClusterData take a
 * `threads` argument, the most threads the call may use, the caller's
 * included. Every one of them sizes its team by one rule: at most `threads`,
 * at most the cores the process may run on (its affinity mask; a count above
 * them is treated as that many), and at most what the call's work can keep
 * busy (each entry says how it counts that); below 2, or when the work is
 * too small, the call runs on the calling thread alone. The threads are
 * started by the call and joined before it returns; a thread the system
 * refuses to start is left out and its share goes to the others. Every
 * output is bit-identical whatever the count. The other entries run on the
 * calling thread. */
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

/* Agl with each merge's distance beside its height. Arguments as Agl's, in
 * Agl's order, with two more:
 *   distance    out, N          the distance of each merge as its pass found
 *                               it, before the height rule; +infinity for a
 *                               merge forced when no valid pair is left
 *   threads     in, 1           the most threads the call may use (see
 *                               "Thread counts" above); below 2 the call
 *                               runs on the calling thread alone, as Agl does
 * The work keeps one thread busy per 2^25 terms of the larger full distance
 * pass (pairs times coordinates). Every output is bit-identical to Agl's,
 * whatever the count. */
HEATCLUST_API void AglDistances(int* dimension, const int* method, int* merge, double* height,
                                double* distance, const int* dims, int* row_order, int* col_order,
                                double* data, const int* threads);

/* The dendrogram of one dimension of a clustering, in the unit square, cut
 * at a height: ProcessColDendrogram for the columns (leaves along x,
 * heights along y), ProcessRightSideDendrogram for the rows (leaves along
 * y, heights along x). With m merges and n = m + 1 leaves:
 *   merges      in, 1           m
 *   merge       in, 2*m         m x 2 member numbers as reals: -j the leaf
 *                               with leaf number j, r the r-th merge of this
 *                               dimension (the merges of one dimension of
 *                               Agl, taken in order)
 *   height      in, m           merge heights, not decreasing
 *   leaf_order  in, m+1         leaf number at each leaf slot
 *   cut         in, 1           cut height, in the units of the heights
 *   lines       out, 16*m       m x 16 line records: three segments (x0, y0,
 *                               x1, y1 each), red, green, blue, alpha; black
 *                               unless inside a cluster below the cut
 *   limits      out, m+1        1.0 at the first leaf slot of each cluster
 *                               at the cut, 0.0 elsewhere
 * Heights and the cut are divided by the last height, or by 1 when it is
 * not positive and finite; a NaN height is drawn at 0 and an infinite one
 * at the largest finite real of its sign. Merge entries that are NaN,
 * infinite or outside the 32-bit range name no cluster. m < 1 (or m =
 * INT_MAX) returns at once and writes nothing. All working memory is
 * obtained before the first write: if it runs out, lines and limits are
 * left as they were. Time is linear in m for chain-shaped trees, whichever
 * member the chain grows on, and at most m log m otherwise. */
HEATCLUST_API void ProcessColDendrogram(const int* merges, const double* merge,
                                        const double* height, const int* leaf_order,
                                        const double* cut, double* lines, double* limits);
HEATCLUST_API void ProcessRightSideDendrogram(const int* merges, const double* merge,
                                              const double* height, const int* leaf_order,
                                              const double* cut, double* lines, double* limits);

/* The cut height at which the two entries above leave exactly k clusters,
 * the one rule every front-end uses to cut a tree into k clusters:
 *   merges      in, 1           m
 *   height      in, m           the merge heights, as the entries take them
 *   clusters    in, 1           k, 1 to m + 1
 *   cut         out, 1          the height
 * The first m - k + 1 merges stay at or below the cut and every later one
 * rises above it, compared as the entries compare them (divided by the
 * last height, NaN drawn at 0): halfway between the two groups, below half
 * the lowest height for k = m + 1 (one under it when it is not positive),
 * and at the highest height for k = 1, where nothing is coloured. When no
 * height separates them (heights that decrease or tie across that merge),
 * the highest of the first m - k + 1, which leaves fewer clusters. k
 * outside 1 to m + 1, or m < 1, writes nothing. */
HEATCLUST_API void CutHeight(const int* merges, const double* height, const int* clusters,
                             double* cut);

/* The rectangles that outline the row-by-column clusters of a heat map,
 * one per row band and column band between marked boundaries:
 *   dims        in, 2           R rows, C columns of the heat map
 *   extent      in, 2           scale of row fractions, of column fractions
 *   origin      in, 2           added to row coordinates, column coordinates
 *   row_marks   in, R           1.0 where a row cluster begins
 *   col_marks   in, C           1.0 where a column cluster begins
 *   rects       out, 7*K        K x 7, K = (row marks equal to 1.0) x
 *                               (column marks equal to 1.0): column and row
 *                               coordinates of the first corner, of the
 *                               second, then red, green, blue; column band
 *                               first, row band fastest
 *   color_count in, 1           rainbow colours to cycle through; 0 (or a
 *                               negative count) gives one colour per
 *                               rectangle
 * Only marks exactly equal to 1.0 count. K = 0, or a K beyond the 32-bit
 * range, writes nothing; so does running out of memory, since rects is
 * written only once the boundaries and colours are ready. */
HEATCLUST_API void ProcessClusterOnRect(const int* dims, const double* extent, const double* origin,
                                        const double* row_marks, const double* col_marks,
                                        double* rects, const int* color_count);

/* The palettes, as n colours of 4 reals each (red, green, blue, alpha, all
 * in [0, 1]) written into colors (4*n reals): ProcessRainbowColors once
 * around the hue circle from red, the colours of the dendrograms and
 * rectangles; ProcessHeatColors from red towards yellow. n <= 0 writes
 * nothing, and so does running out of memory. */
HEATCLUST_API void ProcessRainbowColors(const int* n, double* colors);
HEATCLUST_API void ProcessHeatColors(const int* n, double* colors);

/* The limits of the colour scale of a heat map, the one rule every
 * front-end applies to the values it draws:
 *   dims        in, 2           r rows, c columns (a negative count as 0)
 *   values      in, r*c         the values, only read; NaN is skipped
 *   robust      in, 1           non-zero: the 2nd and 98th percentiles,
 *                               linear between the order statistics at
 *                               p/100 * (count - 1) (numpy's default); 0:
 *                               the least and the greatest value
 *   limits      out, 2          lower, upper
 * No value but NaN writes 0 and 0; out of memory (the robust limits take
 * one copy of the values) writes nothing. -0 counts as 0. */
HEATCLUST_API void ColorLimits(const int* dims, const double* values, const int* robust,
                               double* limits);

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

/* Dissimilarities between the rows of an r x c matrix, in the condensed
 * order of scipy's pdist (pair (i, j), i < j, at i*(2r - i - 1)/2 + j - i - 1):
 *   dims        in, 2           r rows, c columns (a negative c counts as 0)
 *   data        in, r*c         the matrix, column-major, only read
 *   metric      in, 1           0 euclidean, 1 sqeuclidean, 2 manhattan,
 *                               3 maximum, 4 correlation (1 - Pearson),
 *                               5 abscorrelation (1 - |Pearson|),
 *                               6 spearman (1 - Spearman, average ranks),
 *                               7 cosine (1 - cosine similarity)
 *   distances   out, r(r-1)/2   the dissimilarities
 *   threads     in, 1           the most threads the call may use (see
 *                               "Thread counts" above); the work keeps one
 *                               busy per 16 rows
 * Missing values (NaN) are skipped pair by pair as R's dist and
 * cor(use = "pairwise.complete.obs") skip them: codes 0-2 scale the sum over
 * the c' coordinates both rows hold by c / c' (before the square root),
 * maximum is not scaled, coefficients use the shared coordinates alone
 * (Spearman ranks them alone). NaN for a pair with no coordinate in
 * common, and under codes 4-6 for fewer than 2 or a row constant on them
 * (cosine: a zero row). Euclidean without NaN gives EuclideanDist's bits.
 * The result is the same for every thread count. r < 2 writes nothing; an
 * unknown metric code writes NaN everywhere; out of memory writes nothing. */
HEATCLUST_API void RowDistances(const int* dims, const double* data, const int* metric,
                                double* distances, const int* threads);

/* Agglomerative clustering of n items from their condensed dissimilarities,
 * by R's hclust methods, with R's merge, height and order:
 *   n           in, 1           the number of items
 *   linkage     in, 1           1 ward.D, 2 single, 3 complete, 4 average,
 *                               5 mcquitty, 6 median, 7 centroid, 8 ward.D2
 *   distances   in/out, n(n-1)/2  condensed dissimilarities (RowDistances'
 *                               order); overwritten: the working memory
 *   merge       out, 2*(n-1)    (n-1) x 2 member numbers: -j the item j,
 *                               r the r-th merge; an item before a cluster,
 *                               items and clusters by ascending number
 *   height      out, n-1        the dissimilarity of each merge (ward.D2:
 *                               its square root, the input being squared)
 *   order       out, n          1-based items in leaf order
 *   threads     in, 1           the most threads the call may use (see
 *                               "Thread counts" above); the work keeps one
 *                               busy per 256 items (a merge's update is
 *                               shared out from 2,048 items left on)
 * The closest pair is the least value, then the least first position, then
 * the least second; the union takes the higher position. NaN, +infinity
 * and the largest double are never chosen; when only such values remain,
 * the two lowest positions merge at height +infinity. n < 1 or an unknown
 * method writes nothing; n = 1 writes order {1}; out of memory writes
 * nothing and leaves distances as they were. */
HEATCLUST_API void ClusterDistances(const int* n, const int* linkage, double* distances, int* merge,
                                    double* height, int* order, const int* threads);

/* ClusterDistances' clustering of the rows of an n x m matrix, computed from
 * the data with no stored dissimilarities: O(n*m + n) memory, where the
 * stored triangle needs n(n-1)/2 reals.
 *   dims        in, 2           n rows, m columns (a negative m counts as 0)
 *   data        in, n*m         the matrix, column-major, only read
 *   metric      in, 1           RowDistances' metric codes
 *   linkage     in, 1           ClusterDistances' codes; the ones run here:
 *                               2 single (any metric), 8 ward.D2 (metric 0,
 *                               euclidean), 6 median and 7 centroid (metric
 *                               1, sqeuclidean: R's hclust(dist(x)^2, ...))
 *   merge       out, 2*(n-1)    as ClusterDistances writes them
 *   height      out, n-1        as ClusterDistances writes them
 *   order       out, n          as ClusterDistances writes them
 *   threads     in, 1           the most threads the call may use (see
 *                               "Thread counts" above); the work keeps one
 *                               busy per 4,096 rows
 * The result is ClusterDistances(n, linkage, RowDistances(data, metric)):
 * single linkage grows a minimum spanning tree over distances computed by
 * RowDistances' own code (the same bits, missing values by its pairwise
 * rule); ward.D2, centroid and median measure clusters by their centroids
 * and sizes and choose pairs by ClusterDistances' rule (least value, then
 * least first position, then least second; the union at the higher
 * position). The merges are ClusterDistances' wherever no two candidate
 * values tie (single linkage: no two tree edges tie; the others: no two
 * within rounding), and the heights equal (single) or agree to rounding
 * (the others, whose values come from centroids, not from updates). Every
 * output is bit-identical whatever the thread count. Linkage 1, 3, 4 and 5
 * (ward.D, complete, average, mcquitty) need the dissimilarities, and a
 * linkage with a metric it does not take, or ward.D2, centroid or median
 * on data holding NaN or an infinity, write nothing; so do n < 1 and out
 * of memory; n = 1 writes order {1}. */
HEATCLUST_API void ClusterData(const int* dims, const double* data, const int* metric,
                               const int* linkage, int* merge, double* height, int* order,
                               const int* threads);

/* The leaf order of a tree that minimises the sum of the dissimilarities
 * between neighbouring leaves, among the 2^(n-1) orders its merges allow
 * (Bar-Joseph, Gifford and Jaakkola):
 *   n           in, 1           the number of leaves
 *   merge       in, 2*(n-1)     (n-1) x 2 member numbers as ClusterDistances
 *                               writes them
 *   distances   in, n(n-1)/2    condensed dissimilarities, only read
 *   order       out, n          1-based leaves in the optimal order
 * Among equal sums the tree's own order stands where it can (docs/library.md
 * gives the rule); a NaN sum counts as +infinity. A merge that is not a tree over
 * n leaves fills order with 0; n < 1 writes nothing, n = 1 order {1}; out
 * of memory (about 2.25 n^2 reals) writes nothing. */
HEATCLUST_API void OptimalLeafOrder(const int* n, const int* merge, const double* distances,
                                    int* order);

/* Workspaces: working memory a host keeps between calls.
 *
 * A clustering's triangles are its largest memory (n(n-1)/2 reals for n
 * items), and the system zeroes every page of a fresh mapping on its first
 * touch: on a call of a few seconds that zeroing can take longer than the
 * clustering. A host that clusters repeatedly can create a workspace once,
 * pass it to the *InWorkspace entries below, and free it when done: each
 * call reuses the memory the earlier ones left, advised as huge pages
 * where the system grants them. The results are the plain entries' bit for
 * bit; only the time differs.
 *
 * A workspace keeps the largest memory any of its calls needed, until it
 * is freed. It serves one call at a time: a call that finds its workspace
 * in use by another call writes nothing and returns
 * HEATCLUST_WORKSPACE_BUSY, so concurrent calls each need a workspace of
 * their own (one per host thread). Nothing else is shared: the entries
 * without a workspace keep no state, as before.
 *
 * The statuses the workspace entries return: */
enum {
  HEATCLUST_DONE = 0,           /* the call ran (or had nothing to do) */
  HEATCLUST_WORKSPACE_BUSY = 1, /* another call holds the workspace: nothing written */
  HEATCLUST_OUT_OF_MEMORY = 2,  /* nothing written; the workspace may have been emptied */
  HEATCLUST_NO_WORKSPACE = 3    /* a null workspace: nothing written */
};

/* The opaque workspace; hosts hold it by pointer only. */
typedef struct HeatclustWorkspace HeatclustWorkspace;

/* A new, empty workspace (it takes memory on its first call), or null when
 * out of memory. */
HEATCLUST_API HeatclustWorkspace* WorkspaceCreate(void);

/* Releases a workspace and its memory. Null does nothing. A workspace
 * still in use by a call is kept and HEATCLUST_WORKSPACE_BUSY returned;
 * otherwise HEATCLUST_DONE, and the handle must not be used again. */
HEATCLUST_API int WorkspaceFree(HeatclustWorkspace* workspace);

/* AglDistances in a workspace: the arguments after the first are
 * AglDistances', with its outputs, threads and team. Out of memory leaves
 * every output and the data untouched. */
HEATCLUST_API int AglDistancesInWorkspace(HeatclustWorkspace* workspace, int* dimension,
                                          const int* method, int* merge, double* height,
                                          double* distance, const int* dims, int* row_order,
                                          int* col_order, double* data, const int* threads);

/* ClusterDistances in a workspace: the arguments after the first are
 * ClusterDistances', with the same merge, height and order, except that
 * distances is only read: the clustering works in the workspace's copy of
 * it (none for single linkage where its spanning tree settles the
 * clustering from the host's array alone), so the host keeps its
 * dissimilarities (for OptimalLeafOrder, say) without a copy of its own.
 * Out of memory writes nothing. */
HEATCLUST_API int ClusterDistancesInWorkspace(HeatclustWorkspace* workspace, const int* n,
                                              const int* linkage, const double* distances,
                                              int* merge, double* height, int* order,
                                              const int* threads);

#ifdef __cplusplus
}
#endif

#endif /* HEATCLUST_INTERFACE_HEATCLUST_H_ */
