// SPDX-License-Identifier: MIT
// The row clustering in quadratic time: the same merges as the map-based
// loop, bit for bit, over a condensed triangle of distances.
#ifndef HEATCLUST_BICLUST_INTERNAL_BICLUST_FAST_H_
#define HEATCLUST_BICLUST_INTERNAL_BICLUST_FAST_H_

#include <vector>

#include "biclust/internal/biclust_merge.h"
#include "views/matrix2d.h"

namespace heatclust {

// The r - 1 merges of a matrix of r rows (none for r < 2), in order; a
// negative column count counts as none. Working memory: r(r - 1)/2 doubles
// and a few words per row, all obtained before the first merge.
std::vector<BiClustMerge> BiClustFastMerges(const R::Matrix2D<double>& matrix);

}  // namespace heatclust

#endif  // HEATCLUST_BICLUST_INTERNAL_BICLUST_FAST_H_
