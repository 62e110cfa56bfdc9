// SPDX-License-Identifier: MIT
// The pieces of a text table: lines split into fields, and fields read as
// numbers, as R and spreadsheets write them.
#ifndef HEATCLUST_CLI_INPUT_CSV_FIELDS_H_
#define HEATCLUST_CLI_INPUT_CSV_FIELDS_H_

#include <string>
#include <string_view>
#include <vector>

namespace heatclust::cli {

struct Field {
  std::string text;
  bool quoted = false;  // R quotes names, never numbers
};

// `text` without blanks (spaces, tabs) at either end.
std::string_view TrimBlanks(std::string_view text);

// The delimiter kSpaces splits at runs of blanks, as R's write.table
// separates fields and read.table reads them.
inline constexpr char kSpaces = ' ';

// Splits one line at the delimiter; a field may be quoted with double
// quotes, a doubled quote standing for one. Throws InputError (naming
// `where`) for an unterminated quote.
std::vector<Field> SplitFields(const std::string& line, char delimiter, const std::string& where);

// The first of tab, semicolon, comma and space that the line holds outside
// quotes (comma when none): a semicolon before a comma, because files
// separated by semicolons use the comma as their decimal mark.
char DetectDelimiter(const std::string& line);

// A line with nothing but blanks (tabs count as blanks unless they are the
// delimiter, so a line of empty tab-separated cells is a record).
bool IsBlankLine(const std::string& line, char delimiter);

enum class CellKind { kNumber, kMissing, kText };

struct ParsedCell {
  CellKind kind;
  double value;
  const char* problem;  // why a kText cell is not a number
};

// Empty, NA and NaN (any case) are missing; numbers are read exactly
// (std::from_chars, a leading '+' allowed), a magnitude below the smallest
// double as 0 (as R reads 1e-400), beyond the largest refused; with
// `decimal_comma`, one comma is the decimal mark.
ParsedCell ParseCell(std::string_view text, bool decimal_comma);

inline bool IsText(const Field& field, bool decimal_comma) {
  return ParseCell(field.text, decimal_comma).kind == CellKind::kText;
}

// A row or column name as the tool's CSV files hold it: in quotes (a quote
// doubled) where the reader would otherwise split it, trim it or take it
// for a number or a missing value.
std::string CsvField(const std::string& text);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_CSV_FIELDS_H_
