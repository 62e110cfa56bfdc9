// What happens to the matrix between reading and clustering: missing cells
// are refused or imputed, and the values are optionally turned into
// z-scores.
#ifndef HEATCLUST_CLI_PREPROCESS_H_
#define HEATCLUST_CLI_PREPROCESS_H_

#include <string>

#include "cli/options.h"
#include "cli/table.h"

namespace heatclust::cli {

// Without `impute_row_mean`, throws InputError for the first missing cell,
// saying how to allow missing cells. With it, every missing cell becomes the
// mean of the present cells of its row (InputError if a row has none).
void HandleMissing(Table& table, const std::string& name, bool impute_row_mean);

// z-scores (x - mean) / sd with the sample standard deviation, per row or
// per column. A constant row or column becomes all 0. Throws InputError if
// a result is not finite (values so large that their spread overflows).
void Scale(Table& table, Scaling scaling);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PREPROCESS_H_
