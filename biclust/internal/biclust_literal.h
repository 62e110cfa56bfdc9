// SPDX-License-Identifier: MIT
// The row clustering run step by step through the class operations on the
// two ordered maps, exactly as BiClust's operations define it. It is the
// reference that the fast implementation must match bit for bit; its time
// grows with the cube of the row count.
#ifndef HEATCLUST_BICLUST_INTERNAL_BICLUST_LITERAL_H_
#define HEATCLUST_BICLUST_INTERNAL_BICLUST_LITERAL_H_

#include <vector>

#include "biclust/internal/biclust_merge.h"
#include "views/matrix2d.h"

namespace heatclust {

// The r - 1 merges of a matrix of r rows (none for r < 2), in order.
std::vector<BiClustMerge> BiClustLiteralMerges(const R::Matrix2D<double>& matrix);

}  // namespace heatclust

#endif  // HEATCLUST_BICLUST_INTERNAL_BICLUST_LITERAL_H_
