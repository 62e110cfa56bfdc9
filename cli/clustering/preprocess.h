// SPDX-License-Identifier: MIT
// What happens to the matrix between reading and clustering: missing cells
// are refused or imputed, and the values are optionally turned into
// z-scores.
#ifndef HEATCLUST_CLI_CLUSTERING_PREPROCESS_H_
#define HEATCLUST_CLI_CLUSTERING_PREPROCESS_H_

#include <string>

#include "cli/app/options.h"
#include "cli/base/table.h"

namespace heatclust::cli {

// What becomes of missing cells: refused, imputed, or kept for distances
// that skip them pair by pair.
enum class MissingPolicy { kRefuse, kImputeRowMean, kPairwise };

// kRefuse throws InputError for the first missing cell, saying how to allow
// missing cells. kImputeRowMean makes every missing cell the mean of the
// present cells of its row (InputError if a row has none). kPairwise keeps
// them as NaN but refuses a row or column with no value at all, which has
// no dissimilarity to anything.
void HandleMissing(Table& table, const std::string& name, MissingPolicy policy);

// z-scores (x - mean) / sd with the sample standard deviation, per row or
// per column, over the present values (missing ones stay NaN). A constant
// row or column becomes all 0. Throws InputError if
// a result is not finite (values so large that their spread overflows).
void Scale(Table& table, Scaling scaling);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_CLUSTERING_PREPROCESS_H_
