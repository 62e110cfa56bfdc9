// SPDX-License-Identifier: MIT
// The numbers behind the picture: the clustering as JSON and the matrix in
// leaf order as CSV.
#ifndef HEATCLUST_CLI_OUTPUTS_RESULT_WRITERS_H_
#define HEATCLUST_CLI_OUTPUTS_RESULT_WRITERS_H_

#include <ostream>

#include "cli/app/options.h"
#include "cli/base/table.h"
#include "cli/clustering/clustering.h"

namespace heatclust::cli {

// Members are numbered as R's hclust numbers them: -j the leaf j (1-based),
// r the dimension's r-th merge. Leaf orders and memberships are 1-based.
void WriteJson(std::ostream& out, const Table& table, const Clustering& clustering,
               const Options& options);

// The matrix that was clustered (after imputation and scaling), rows and
// columns in leaf order, with their labels; numbers in the shortest form
// that reads back to the same double.
void WriteReorderedCsv(std::ostream& out, const Table& table, const Clustering& clustering);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_OUTPUTS_RESULT_WRITERS_H_
