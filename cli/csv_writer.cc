// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstddef>
#include <string>

#include "cli/number_format.h"
#include "cli/result_writers.h"

namespace heatclust::cli {
namespace {

// Quotes a label when it holds a delimiter, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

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
