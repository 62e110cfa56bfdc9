// SPDX-License-Identifier: MIT
/* libheatclust_mpi: the clusterings of heatclust that need every
 * dissimilarity (the one-dimension clustering and the two-way
 * agglomeration) on the ranks of an MPI communicator, for triangles larger
 * than one machine. Built only with -DHEATCLUST_MPI=ON (Open MPI); it depends on the
 * C++ standard library, the system's threads and MPI. The calling
 * convention is the library's (interface/heatclust.h): pointers only,
 * column-major buffers owned by the host; the communicator is passed as
 * its Fortran handle (MPI_Comm_c2f), an integer, so that hosts in any
 * language can hand it over. */
#ifndef HEATCLUST_DISTRIBUTED_HEATCLUST_MPI_H_
#define HEATCLUST_DISTRIBUTED_HEATCLUST_MPI_H_

#include <mpi.h>

#include "interface/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* RowDistances followed by ClusterDistances, bit for bit, with the triangle
 * shared out: each rank owns blocks of 16 rows dealt out round-robin,
 * measures them from the data and keeps their nearest partners; per merge
 * the ranks reduce the closest pair and the owner of the merged row sends
 * it to the others. Collective: every rank of the communicator calls it.
 *   dims        in, 2           n rows (the items), c columns; the same on
 *                               every rank
 *   data        in, n*c         column-major, read on rank 0 only (the
 *                               others may pass NULL) and sent to every
 *                               rank, each holding a copy
 *   metric      in, 1           RowDistances' metric codes; from rank 0
 *   linkage     in, 1           ClusterDistances' method codes; from rank 0
 *   merge       out, 2*(n-1)    as ClusterDistances writes them
 *   height      out, n-1
 *   order       out, n          (merge, height and order are written on
 *                               every rank that passes them non-NULL;
 *                               rank 0 must)
 *   threads     in, 1           this rank's most threads (the rule of
 *                               "Thread counts" in heatclust.h)
 *   comm        in, 1           the communicator's Fortran handle
 *   status      out, 1          0 done; -1 refused (n < 1, an unknown
 *                               metric or method, or ranks that disagree
 *                               on dims); k > 0 rank k - 1 could not have
 *                               its working memory. On -1 or k > 0 nothing
 *                               else is written, on any rank.
 * Memory per rank: its share of the n(n-1)/2 doubles of the triangle, the
 * data (8 n c bytes) and about 70 bytes per row; every allocation is made,
 * and checked on every rank, before the first merge. A rank that dies
 * mid-run ends the job through MPI's own fault handling. */
HEATCLUST_API void ClusterRowsMpi(const int* dims, const double* data, const int* metric,
                                  const int* linkage, int* merge, double* height, int* order,
                                  const int* threads, const MPI_Fint* comm, int* status);

/* AglDistances, bit for bit, with both triangles shared out as
 * ClusterRowsMpi shares its one: each rank owns blocks of 16 rows of the
 * rows' triangle and of the columns', measures them from its copy of the
 * data and keeps their nearest partners (and, before a dimension's first
 * merge, their running sums); per pass the ranks reduce the closest pair
 * of each dimension, and per merge the owner of the merged row sends it to
 * the others, each rank applying the merge to its copy of the data.
 * Collective: every rank of the communicator calls it. Arguments as
 * AglDistances', in its order, with two more:
 *   dims        in, 2           n rows, m columns; the same on every rank
 *   data        in/out, n*m     read on rank 0 only (the others may pass
 *                               NULL) and sent to every rank; on rank 0
 *                               overwritten with cluster means as
 *                               AglDistances does
 *   method      in, 1           AglDistances' codes; from rank 0
 *   dimension, merge, height, distance, row_order, col_order
 *               out             as AglDistances writes them, on every rank
 *                               that passes them non-NULL; rank 0 must
 *   threads     in, 1           this rank's most threads
 *   comm        in, 1           the communicator's Fortran handle
 *   status      out, 1          0 done; -1 refused (n < 1, m < 1, or ranks
 *                               that disagree on dims); k > 0 rank k - 1
 *                               could not have its working memory. On -1 or
 *                               k > 0 nothing else is written and the data
 *                               is left as it was, on any rank.
 * Memory per rank: its share of the n(n-1)/2 + m(m-1)/2 doubles of the
 * triangles, the data (8 n m bytes) and about 100 bytes per row and per
 * column; every allocation is made, and checked on every rank, before the
 * first pass. */
HEATCLUST_API void AglDistancesMpi(int* dimension, const int* method, int* merge, double* height,
                                   double* distance, const int* dims, int* row_order,
                                   int* col_order, double* data, const int* threads,
                                   const MPI_Fint* comm, int* status);

#ifdef __cplusplus
}
#endif

#endif /* HEATCLUST_DISTRIBUTED_HEATCLUST_MPI_H_ */
