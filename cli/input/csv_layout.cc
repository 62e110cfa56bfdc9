// SPDX-License-Identifier: MIT
#include "cli/input/csv_layout.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "cli/base/asked.h"
#include "cli/base/input_error.h"
#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

// R's write.csv and write.table quote names and never numbers, and leave
// the corner above the row names empty; a first line that differs from the
// second in those ways is a header even when its names look like numbers
// ("01005").
bool LooksLikeHeader(const RecordShapes& records, bool decimal_comma) {
  const auto& first = records.first.front().fields;
  // write.table(quote = FALSE) leaves the corner out: a first line one
  // field shorter than every other line is the header over row names, even
  // when its names look like numbers (samples "1", "2", ...).
  if (records.size() >= 2 &&
      std::all_of(records.widths.begin() + 1, records.widths.end(),
                  [&](std::size_t width) { return width == first.size() + 1; })) {
    return true;
  }
  for (std::size_t i = 1; i < first.size(); ++i) {
    if (IsText(first[i], decimal_comma)) return true;
  }
  if (records.size() < 2) return false;
  const auto& second = records.first[1].fields;
  // One column of numbers (a distance file's values) under a name: with
  // one field a line, a text field above numbers can only be a header.
  if (first.size() == 1 && second.size() == 1 && IsText(first[0], decimal_comma) &&
      !IsText(second[0], decimal_comma)) {
    return true;
  }
  const std::size_t shift = second.size() == first.size() + 1 ? 1 : 0;
  for (std::size_t i = 0; i < first.size() && i + shift < second.size(); ++i) {
    const Field& below = second[i + shift];
    if (first[i].quoted && !below.quoted && !IsText(below, decimal_comma)) return true;
  }
  return first.front().text.empty() && IsText(second.front(), decimal_comma);
}

bool LooksLikeRowNames(const RecordShapes& records, const Layout& layout) {
  const std::size_t first_data = layout.header ? 1 : 0;
  const auto& row = records.first[first_data].fields;
  if (IsText(row.front(), layout.decimal_comma)) return true;
  if (layout.header) {
    const auto& names = records.first.front().fields;
    if (names.size() + 1 == row.size()) return true;  // write.table leaves the corner out
    if (names.size() == row.size() && names.front().text.empty()) return true;
  }
  // R quotes row names, even "1", "2", ...; numbers stay unquoted.
  return row.front().quoted &&
         std::any_of(row.begin() + 1, row.end(), [](const Field& field) { return !field.quoted; });
}

int CheckedCount(std::size_t count, const std::string& name, const char* what) {
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw InputError(Printable(name) + ": too many " + what);
  }
  return static_cast<int>(count);
}

void CheckShape(const RecordShapes& records, const Layout& layout, const std::string& name) {
  const std::size_t first_data = layout.header ? 1 : 0;
  if (layout.header) {
    const std::size_t header_width = records.widths.front();
    if (header_width != layout.width && !(layout.row_names && header_width + 1 == layout.width)) {
      throw InputError(Location(name, records.lines.front()) + ": the header has " +
                       std::to_string(header_width) + " fields but line " +
                       std::to_string(records.lines[first_data]) + " has " +
                       std::to_string(layout.width));
    }
  }
  for (std::size_t r = first_data; r < records.size(); ++r) {
    if (records.widths[r] != layout.width) {
      throw InputError(Location(name, records.lines[r]) + ": expected " +
                       std::to_string(layout.width) + " fields, found " +
                       std::to_string(records.widths[r]) + " (ragged row)");
    }
  }
}

// What to add to a message about a cell that is not a number: the option
// that reads it, when one would.
std::string Hint(const Field& field, const Record& record, const Layout& layout, bool first_line) {
  if (!layout.decimal_comma && field.text.find(',') != std::string::npos && !IsText(field, true)) {
    return "; pass " + Named(Asked::kDecimal) + " comma to read decimal commas";
  }
  const auto number = [&](const Field& f) {
    return ParseCell(f.text, layout.decimal_comma).kind == CellKind::kNumber;
  };
  const auto cells = record.fields.begin() + (layout.row_names ? 1 : 0);
  if (first_line && std::none_of(cells, record.fields.end(), number)) {
    return "; the first line looks like column names: " + Named(Asked::kHeader) +
           " yes reads it as a header";
  }
  return "";
}

}  // namespace

std::string Location(const std::string& name, int line) {
  return Printable(name) + ":" + std::to_string(line);
}

Layout DecideLayout(const RecordShapes& records, const ReadOptions& options, Layout layout) {
  layout.decimal_comma = options.decimal == Decimal::kComma ||
                         (options.decimal == Decimal::kAuto && layout.delimiter == ';');
  layout.header = options.header == Presence::kAuto ? LooksLikeHeader(records, layout.decimal_comma)
                                                    : options.header == Presence::kYes;
  const std::size_t first_data = layout.header ? 1 : 0;
  if (records.size() <= first_data) return layout;
  layout.width = records.widths[first_data];
  layout.row_names = options.row_names == Presence::kAuto ? LooksLikeRowNames(records, layout)
                                                          : options.row_names == Presence::kYes;
  return layout;
}

void CheckExtent(const RecordShapes& records, const Layout& layout, const std::string& name,
                 int min_extent, int& rows, int& cols) {
  const std::size_t first_data = layout.header ? 1 : 0;
  if (records.size() <= first_data) {
    throw InputError(Printable(name) + ": a header line but no rows of numbers");
  }
  const std::size_t label_fields = layout.row_names ? 1 : 0;
  rows = CheckedCount(records.size() - first_data, name, "rows");
  cols = CheckedCount(layout.width - std::min(layout.width, label_fields), name, "columns");
  if (rows < min_extent || cols < min_extent) {
    const std::string least = std::to_string(min_extent);
    throw InputError(Printable(name) + ": a matrix of at least " + least + " rows and " + least +
                     " columns of numbers is needed, found " + std::to_string(rows) + " x " +
                     std::to_string(cols));
  }
  CheckShape(records, layout, name);
}

std::vector<std::string> ColumnNames(std::vector<Field>& header, const Layout& layout, int cols) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(cols));
  if (layout.header) {
    const std::size_t skip = header.size() == layout.width && layout.row_names ? 1 : 0;
    for (std::size_t j = skip; j < header.size(); ++j) names.push_back(std::move(header[j].text));
  } else {
    for (int j = 0; j < cols; ++j) names.push_back("V" + std::to_string(j + 1));
  }
  return names;
}

std::string BadCellMessage(const std::string& name, const Record& record, std::size_t at,
                           const ParsedCell& cell, const std::string& column, const Layout& layout,
                           bool first_line) {
  const Field& field = record.fields[at];
  return Location(name, record.line) + ":" + std::to_string(at + 1) + ": " + cell.problem + ": " +
         Quoted(field.text) + " (column " + Quoted(column) + ")" +
         Hint(field, record, layout, first_line);
}

}  // namespace heatclust::cli
