// SPDX-License-Identifier: MIT
// Lance-Williams updates of the one-dimension clustering, one per method,
// written as R's hclust evaluates them: terms left to right, nothing
// reassociated. Every rule gives the same bits when the two merged clusters
// swap roles (IEEE addition and multiplication commute), so the position a
// cluster happens to occupy never changes a result.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_LINKAGE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_LINKAGE_H_

#include <cmath>

namespace heatclust {

// The method codes of ClusterDistances: R's hclust methods in the order R
// lists them.
enum HclustMethod : int {
  kHclustWardD = 1,
  kHclustSingle = 2,
  kHclustComplete = 3,
  kHclustAverage = 4,
  kHclustMcquitty = 5,
  kHclustMedian = 6,
  kHclustCentroid = 7,
  kHclustWardD2 = 8,
};

inline bool IsHclustMethod(int method) { return method >= kHclustWardD && method <= kHclustWardD2; }

// Single and complete linkage take the known one of two values: a NaN
// dissimilarity stands for a pair with nothing to compare, so the cluster
// distance is the least (or greatest) of those that are known.
inline double LeastKnown(double x, double y) {
  if (std::isnan(x)) return y;
  if (std::isnan(y)) return x;
  return y < x ? y : x;
}

inline double GreatestKnown(double x, double y) {
  if (std::isnan(x)) return y;
  if (std::isnan(y)) return x;
  return y > x ? y : x;
}

// Dissimilarity from cluster k (size sk) to the union of i and j (sizes si,
// sj), given dI = d(i, k), dJ = d(j, k) and dIJ = d(i, j). The Ward rules
// work on the values as they stand: ward.D2's caller squares them first.
template <int kMethod>
inline double HclustUpdate(double dI, double dJ, double dIJ, double si, double sj, double sk) {
  switch (kMethod) {
    case kHclustSingle:
      return LeastKnown(dI, dJ);
    case kHclustComplete:
      return GreatestKnown(dI, dJ);
    case kHclustAverage:
      return (si * dI + sj * dJ) / (si + sj);
    case kHclustMcquitty:
      return (dI + dJ) / 2.0;
    case kHclustMedian:
      return ((dI + dJ) - dIJ / 2.0) / 2.0;
    case kHclustCentroid:
      return (si * dI + sj * dJ - si * sj * dIJ / (si + sj)) / (si + sj);
    default:  // ward.D and ward.D2
      return ((si + sk) * dI + (sj + sk) * dJ - sk * dIJ) / (si + sj + sk);
  }
}

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_LINKAGE_H_
