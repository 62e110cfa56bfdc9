// SPDX-License-Identifier: MIT
// Square roots of a run of doubles in place: the step from sums of squares
// to distances. Every path rounds each root correctly, so all agree.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_SQUARE_ROOTS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_SQUARE_ROOTS_H_

#include <cstddef>

namespace heatclust::simd {

void SquareRootsInPlace(double* values, std::size_t count);

void SquareRootsInPlacePortable(double* values, std::size_t count);
void SquareRootsInPlaceAvx2(double* values, std::size_t count);

}  // namespace heatclust::simd

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_SQUARE_ROOTS_H_
