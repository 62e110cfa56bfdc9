// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstddef>
#include <string>

#include "cli/base/number_format.h"
#include "cli/input/csv_fields.h"
#include "cli/outputs/result_writers.h"

namespace heatclust::cli {
namespace {

// Quotes a label wherever the tool reading the file back would otherwise
// split or change it: a delimiter it may detect (comma, semicolon, tab), a
// quote, a line break, blanks at either end (trimmed when unquoted), and a
// name that reads as a number or as missing ("12", "NA", empty), which R
// and the reader tell from a number by its quotes.
std::string CsvField(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_of(",;\t\"\r\n") == std::string::npos &&
                     text.front() != ' ' && text.back() != ' ' &&
                     ParseCell(text, false).kind == CellKind::kText;
  if (plain) return text;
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
