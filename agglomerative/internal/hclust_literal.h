// SPDX-License-Identifier: MIT
// The one-dimension clustering as literally defined, for tests and fuzzing:
// a full scan of a square matrix for the closest pair at every merge. The
// fast Hclust must give the same bits for every input.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_LITERAL_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_LITERAL_H_

namespace heatclust {

// As Hclust, but `dist` is only read.
void HclustLiteral(int n, int method, const double* dist, int* merge, double* height, int* order);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_LITERAL_H_
