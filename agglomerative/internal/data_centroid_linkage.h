// SPDX-License-Identifier: MIT
// ward.D2, centroid and median linkage of the rows of a matrix without
// their dissimilarities: each cluster is kept as its centroid (median: the
// midpoint of its two parts) and size, and the dissimilarity of two
// clusters is computed from them when it is needed. The pairs are chosen
// as Hclust chooses them: every position keeps its nearest later partner,
// the merge takes the least (value, position), the union the higher
// position. Keeping partners exact (a position whose partner merged is
// rescanned; the new cluster is offered to every earlier position) suits
// the methods whose dissimilarities can shrink as well as grow.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_DATA_CENTROID_LINKAGE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_DATA_CENTROID_LINKAGE_H_

namespace heatclust {

// The n >= 2 rows of the column-major n x m matrix `data` (m >= 0, every
// value finite), by a method code of hclust_linkage.h among ward.D2,
// centroid and median, on a team of `threads`. The values compared are
// those Hclust's updates give for squared Euclidean input: ward.D2's
// 2 s t / (s + t) |c - d|^2, the others' |c - d|^2; heights are their square
// roots for ward.D2, as Hclust writes them, the values themselves
// otherwise. Memory: the centroids (n x m) and O(n), all obtained before
// the first write. A rescan of a row of `share_from` later positions or
// more is shared by the team (tests lower it so small inputs take that path).
void CentroidLinkageFromData(int n, int m, const double* data, int method, int* merge,
                             double* height, int* order, int threads, int share_from = 2048);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_DATA_CENTROID_LINKAGE_H_
