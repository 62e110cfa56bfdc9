// SPDX-License-Identifier: MIT
// Reads a numeric matrix from a CSV or TSV table: an optional header row of
// column names, an optional first column of row names, numbers elsewhere.
#ifndef HEATCLUST_CLI_INPUT_CSV_READER_H_
#define HEATCLUST_CLI_INPUT_CSV_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/base/table.h"

namespace heatclust::cli {

enum class Presence { kAuto, kYes, kNo };

// The decimal mark; kAuto is the comma in files separated by semicolons.
enum class Decimal { kAuto, kPoint, kComma };

struct ReadOptions {
  char delimiter = 0;  // 0: the first line decides (see DetectDelimiter)
  Decimal decimal = Decimal::kAuto;
  Presence header = Presence::kAuto;
  Presence row_names = Presence::kAuto;
  int min_extent = 2;  // the fewest rows and columns of numbers accepted
  int threads = 1;     // the most threads that split and parse lines at once
};

// Reads the whole table from `text`; `name` is how messages refer to the
// source. Blocks of lines are split and parsed on up to options.threads
// threads, with the numbers and the first error (in the file's order)
// that reading one line after another gives. Throws InputError naming the line, the field and the
// offending text (made printable) for the first bad cell, for a ragged row,
// a line too long, and a table with fewer than min_extent rows or columns
// of numbers; std::bad_alloc when memory runs out. Missing cells (empty, NA,
// NaN) are not errors here: they come back as NaN and are listed in
// Table::missing.
//
// With Presence::kAuto, the first line is a header when a field after its
// first is not a number, or when it is laid out as R writes a header:
// quoted where the next line has a number, or an empty first field above a
// row name. The first field holds row names when it is not a number, when
// the header has one field fewer or an empty first field, or when it is
// quoted and numbers on its line are not.
Table ReadTable(std::string_view text, const std::string& name, const ReadOptions& options);

// A block of lines is worth a thread from this many bytes: a small table is
// read on the calling thread alone, starting no threads.
inline constexpr std::size_t kLeastBytesPerBlock = std::size_t{1} << 20;

// ReadTable with blocks from `least_bytes_per_block` bytes, so that the
// differential tests reach many blocks on small tables.
Table ReadTableInBlocks(std::string_view text, const std::string& name, const ReadOptions& options,
                        std::size_t least_bytes_per_block);

// The same from a path, "-" meaning standard input, decompressed when it is
// gzip data (ReadInputText); a workbook is refused (RefuseWorkbook).
Table ReadTableFile(const std::string& path, const ReadOptions& options);

// Throws InputError, naming the way to convert it, when `text` is a zip
// archive (an .xlsx workbook is one): a spreadsheet is saved as CSV first.
void RefuseWorkbook(std::string_view text, const std::string& name);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_CSV_READER_H_
