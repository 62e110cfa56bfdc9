// SPDX-License-Identifier: MIT
// Precomputed dissimilarities of one dimension, read from a table file.
#ifndef HEATCLUST_CLI_INPUT_DISTANCE_FILE_H_
#define HEATCLUST_CLI_INPUT_DISTANCE_FILE_H_

#include <string>
#include <vector>

namespace heatclust::cli {

// Two values of a square matrix count as symmetric when they differ by at
// most this fraction of the larger: files written from one matrix with 15
// significant digits agree exactly, and the margin forgives the last digit
// of a matrix computed in two halves.
inline constexpr double kSymmetryTolerance = 1e-9;

// Reads the dissimilarities of `count` items from `path` into the condensed
// order RowDistances writes (pair i < j at i(2n - i - 1)/2 + j - i - 1).
// The file holds either a count x count matrix (zero diagonal, symmetric;
// the lower triangle is taken, as R's as.dist takes it) or count(count-1)/2
// values in one row or one column (R's dist order), with or without labels.
// `option` and `what` ("rows") name it in messages. Throws InputError for
// another size, a missing or negative value, a diagonal that is not zero
// and a matrix that is not symmetric.
std::vector<double> ReadDistanceFile(const std::string& path, int count, const std::string& option,
                                     const char* what);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_DISTANCE_FILE_H_
