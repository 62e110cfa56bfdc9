// SPDX-License-Identifier: MIT
// The first smallest value of a run, as a scan from the largest double with
// a strict `<` keeps it: NaN, +infinity and the largest double never
// qualify, and of equal values (the two zeros among them) the first wins.
// The vector path takes each lane's least, then the first position holding
// the least of the lanes: a minimum does not depend on the order it is
// taken in, and the position is the first whose value equals it, which is
// the one the scan keeps.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_FIRST_MINIMUM_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_FIRST_MINIMUM_H_

#include <cstddef>

namespace heatclust::simd {

// The index of the first smallest of values[0, count), -1 if none
// qualifies; *value is its value (untouched when -1).
std::ptrdiff_t FirstMinimum(const double* values, std::ptrdiff_t count, double* value);

std::ptrdiff_t FirstMinimumPortable(const double* values, std::ptrdiff_t count, double* value);
std::ptrdiff_t FirstMinimumAvx2(const double* values, std::ptrdiff_t count, double* value);

}  // namespace heatclust::simd

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_FIRST_MINIMUM_H_
