// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstddef>
#include <string>

#include "cli/base/number_format.h"
#include "cli/input/csv_fields.h"
#include "cli/outputs/result_writers.h"

namespace heatclust::cli {
namespace {

// Missing cells as R writes and reads them.
std::string Shortest(double value) { return std::isnan(value) ? "NA" : ShortestText(value); }

}  // namespace

void WriteReorderedCsv(std::ostream& out, const Table& table, const Clustering& clustering) {
  out << "\"\"";
  for (const int column : clustering.cols.order) {
    out << ',' << CsvField(table.col_names[static_cast<std::size_t>(column - 1)]);
  }
  out << '\n';
  for (const int row : clustering.rows.order) {
    out << CsvField(table.row_names[static_cast<std::size_t>(row - 1)]);
    for (const int column : clustering.cols.order) {
      out << ',' << Shortest(table.at(row - 1, column - 1));
    }
    out << '\n';
  }
}

}  // namespace heatclust::cli
