// SPDX-License-Identifier: MIT
// GCT tables (GenePattern's expression format, versions 1.2 and 1.3), known
// by their first line: "#1.2" or "#1.3". Tab-separated; a line of counts;
// a header of ids; in 1.2 a Name and a Description before the samples, in
// 1.3 any number of row metadata fields before them and column metadata
// lines under the header.
#ifndef HEATCLUST_CLI_INPUT_GCT_READER_H_
#define HEATCLUST_CLI_INPUT_GCT_READER_H_

#include <string>
#include <string_view>
#include <vector>

#include "cli/base/table.h"
#include "cli/input/text_records.h"

namespace heatclust::cli {

struct GctTable {
  Table table;  // rows named by Name (1.2) or id (1.3), columns by sample
  // The metadata of rows and of columns (1.2's Description is a row field)
  // as an annotation file holds them: a header ("id", then the fields'
  // names), then one record per row (or column) of the matrix. Empty
  // without fields.
  std::vector<TextRecord> row_fields;
  std::vector<TextRecord> col_fields;
};

// True when the first line of `text` is "#1.2" or "#1.3" (a byte-order
// mark, blanks and a CR around it allowed).
bool IsGct(std::string_view text);

// Reads a GCT table. Throws InputError in the tool's style (file:line, or
// file:line:field, and the text at fault) for counts that are not
// positive integers or do not match the header or the lines that follow,
// a line with more or fewer fields than the header, a cell that is not a
// number, a matrix smaller than `min_extent` either way, and for what the
// line reader refuses. Missing cells (empty, NA, NaN) are listed in
// Table::missing as the CSV reader lists them.
GctTable ReadGct(std::string_view text, const std::string& name, int min_extent);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_GCT_READER_H_
