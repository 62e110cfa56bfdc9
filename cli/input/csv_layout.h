// SPDX-License-Identifier: MIT
// How a text table is laid out (delimiter, decimal mark, header, row
// names, width), decided from its first records and the width of every
// record, and the checks and messages that follow from the layout. Shared
// by every reader of the matrix, so they decide and refuse alike.
#ifndef HEATCLUST_CLI_INPUT_CSV_LAYOUT_H_
#define HEATCLUST_CLI_INPUT_CSV_LAYOUT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "cli/input/csv_fields.h"
#include "cli/input/csv_reader.h"

namespace heatclust::cli {

struct Record {
  int line;
  std::vector<Field> fields;
};

// The records a layout is decided on: the first two in full, and the line
// and the number of fields of every record.
struct RecordShapes {
  std::vector<Record> first;  // at most two
  std::vector<int> lines;
  std::vector<std::size_t> widths;
  std::size_t size() const { return lines.size(); }
};

struct Layout {
  char delimiter = 0;
  bool decimal_comma = false;
  bool header = false;
  bool row_names = false;
  std::size_t width = 0;  // fields of a data line
};

std::string Location(const std::string& name, int line);

// Header, row names and width; `layout` holds the delimiter already.
Layout DecideLayout(const RecordShapes& records, const ReadOptions& options, Layout layout);

// The matrix's extent: throws InputError below `min_extent` rows or columns
// of numbers, for a header without rows, a header of the wrong width and
// a ragged row (the first of them), in that order.
void CheckExtent(const RecordShapes& records, const Layout& layout, const std::string& name,
                 int min_extent, int& rows, int& cols);

// The column names: the header's, or V1, V2, ...
std::vector<std::string> ColumnNames(std::vector<Field>& header, const Layout& layout, int cols);

// The message for a cell that is not a number, with the option that would
// read it when one would.
std::string BadCellMessage(const std::string& name, const Record& record, std::size_t at,
                           const ParsedCell& cell, const std::string& column, const Layout& layout,
                           bool first_line);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_CSV_LAYOUT_H_
