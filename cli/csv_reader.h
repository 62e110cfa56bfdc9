// Reads a numeric matrix from a CSV or TSV table: an optional header row of
// column names, an optional first column of row names, numbers elsewhere.
#ifndef HEATCLUST_CLI_CSV_READER_H_
#define HEATCLUST_CLI_CSV_READER_H_

#include <istream>
#include <string>

#include "cli/table.h"

namespace heatclust::cli {

enum class Presence { kAuto, kYes, kNo };

struct ReadOptions {
  char delimiter = 0;  // 0: the first line decides (tab, else comma, else semicolon)
  Presence header = Presence::kAuto;
  Presence row_names = Presence::kAuto;
};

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
