// Reads a numeric matrix from a CSV or TSV table: an optional header row of
// column names, an optional first column of row names, numbers elsewhere.
#ifndef HEATCLUST_CLI_CSV_READER_H_
#define HEATCLUST_CLI_CSV_READER_H_

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "cli/table.h"

namespace heatclust::cli {

enum class Presence { kAuto, kYes, kNo };

struct ReadOptions {
  char delimiter = 0;  // 0: the first line decides (tab, else comma, else semicolon)
  Presence header = Presence::kAuto;
  Presence row_names = Presence::kAuto;
};

// One non-blank line of a text table, split into its fields.
struct TextRecord {
  int line;  // 1-based line of the file
  std::vector<std::string> fields;
};

// Splits every non-blank line of `in` into fields: quotes, a UTF-8
// byte-order mark and CR-LF line ends handled as for ReadTable, the
// delimiter detected from the first line when `delimiter` is 0. Throws
// InputError for an unterminated quote or a read error.
std::vector<TextRecord> ReadTextRecords(std::istream& in, const std::string& name, char delimiter);

// The same from a path, "-" meaning standard input; a directory or a file
// that cannot be opened is an InputError.
std::vector<TextRecord> ReadTextRecordsFile(const std::string& path, char delimiter);

// A field as a matrix cell reads it: missing (empty, NA, NaN in any case),
// or a finite number (a leading '+' accepted); anything else is neither.
bool IsMissingField(const std::string& text);
std::optional<double> ParseNumberField(const std::string& text);

// Reads the whole table; `name` is how messages refer to the source. Throws
// InputError naming the line, the field and the offending text for the
// first bad cell, for a ragged row, and for a table with fewer than two rows
// or columns of numbers. Missing cells (empty, NA, NaN) are not errors here:
// they come back as NaN and are listed in Table::missing.
Table ReadTable(std::istream& in, const std::string& name, const ReadOptions& options);

// The same from a path, "-" meaning standard input.
Table ReadTableFile(const std::string& path, const ReadOptions& options);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_CSV_READER_H_
