// SPDX-License-Identifier: MIT
// Lance-Williams updates of the linkage methods, on Euclidean distances as
// they stand (not squared). Each rule is written in the order of evaluation
// that the results depend on: terms left to right, nothing reassociated.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_LINKAGE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_LINKAGE_H_

#include <cmath>

namespace heatclust {

// Agl's method codes. Hosts spell them out again, by name: Agl's comment in
// interface/heatclust.h, the tool (cli/), the Python and R packages
// (python/, r/) and bench/compare_peers.py; tests/interface/copies_agree_test.py
// checks that every copy agrees with this one.
enum LinkageMethod : int {
  kWard = 0,
  kAverage = 1,
  kCentroid = 2,
  kWardAlias = 3,
  kSingle = 4,
  kComplete = 5,
};

// Distance from cluster l (size sl) to the union of a (size sa) and b
// (size sb), s = sa + sb, given dA = d(a, l), dB = d(b, l), dAB = d(a, b).
// Any code other than 1, 2, 4 and 5, negative ones included, is Ward.
inline double LinkageUpdate(int method, double dA, double dB, double dAB, double sa, double sb,
                            double s, double sl) {
  switch (method) {
    case kAverage:
      return (sa / s) * dA + (sb / s) * dB;
    case kCentroid:
      return (sa / s) * dA + (sb / s) * dB - (sa * sb / (s * s)) * dAB;
    case kSingle:
      return (0.5 * dA + 0.5 * dB) - 0.5 * std::fabs(dA - dB);
    case kComplete:
      return (0.5 * dA + 0.5 * dB) + 0.5 * std::fabs(dA - dB);
    default:
      return ((sa + sl) / (s + sl)) * dA + ((sb + sl) / (s + sl)) * dB - (sl / (s + sl)) * dAB;
  }
}

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_LINKAGE_H_
