// SPDX-License-Identifier: MIT
// A numeric matrix as read from a text table, with its labels.
#ifndef HEATCLUST_CLI_BASE_TABLE_H_
#define HEATCLUST_CLI_BASE_TABLE_H_

#include <cstddef>
#include <string>
#include <vector>

namespace heatclust::cli {

// A cell of the matrix, with where it came from in the file.
struct Cell {
  int row;     // 0-based matrix row
  int column;  // 0-based matrix column
  int line;    // 1-based line of the file
  int field;   // 1-based field of that line
  std::string text;
};

struct Table {
  int rows = 0;
  int cols = 0;
  // Column-major, as the library takes it: element (i, j) at i + j * rows.
  // Missing cells hold NaN until they are imputed.
  std::vector<double> values;
  std::vector<std::string> row_names;  // always `rows` entries
  std::vector<std::string> col_names;  // always `cols` entries
  std::vector<Cell> missing;           // in reading order

  double& at(int i, int j) {
    return values[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * rows];
  }
  double at(int i, int j) const {
    return values[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * rows];
  }
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_BASE_TABLE_H_
