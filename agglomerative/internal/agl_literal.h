// SPDX-License-Identifier: MIT
// The two-way agglomeration exactly as the algorithm states it: full k x k
// distance matrices, a full scan per pass, and a rebuild of a dimension's
// distances in every pass until that dimension first merges. It is the
// reference that every faster implementation must match bit for bit.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_LITERAL_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_LITERAL_H_

namespace heatclust {

// Arguments as Agl's, with the counts (n, m >= 1) and the method by value.
// Every buffer of working memory is obtained before the first output is
// written, so an allocation failure leaves all outputs and data untouched.
// distance, when not null, receives each merge's distance before the height
// rule (AglDistances).
void AglLiteral(int* dimension, int method, int* merge, double* height, double* distance, int n,
                int m, int* row_order, int* col_order, double* data);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_LITERAL_H_
