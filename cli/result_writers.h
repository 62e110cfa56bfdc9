// SPDX-License-Identifier: MIT
// The numbers behind the picture: the clustering as JSON and the matrix in
// leaf order as CSV.
#ifndef HEATCLUST_CLI_RESULT_WRITERS_H_
#define HEATCLUST_CLI_RESULT_WRITERS_H_

#include <ostream>
#include <string>

#include "cli/clustering.h"
#include "cli/options.h"
#include "cli/table.h"

namespace heatclust::cli {

// Members are numbered as R's hclust numbers them: -j the leaf j (1-based),
// r the dimension's r-th merge. Leaf orders and memberships are 1-based.
void WriteJson(std::ostream& out, const Table& table, const Clustering& clustering,
               const Options& options);

// The matrix that was clustered (after imputation and scaling), rows and
// columns in leaf order, with their labels; numbers in the shortest form
// that reads back to the same double.
void WriteReorderedCsv(std::ostream& out, const Table& table, const Clustering& clustering);

// A row or column name as that CSV holds it: quoted where a reader would
// otherwise split it, trim it or take it for a number or a missing value.
std::string CsvField(const std::string& text);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_RESULT_WRITERS_H_
