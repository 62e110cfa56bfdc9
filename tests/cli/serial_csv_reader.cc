// SPDX-License-Identifier: MIT
// The matrix reader as it was before it read in parallel: line by line
// from the descriptor, one record after another. Kept as the reference the
// parallel reader is checked against (csv_reader_differential_test.cc,
// fuzz/csv_reader_fuzzer.cc): the same numbers and the same errors.
#include "tests/cli/serial_csv_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "cli/base/asked.h"
#include "cli/base/input_error.h"
#include "cli/base/printable.h"
#include "cli/input/csv_fields.h"
#include "cli/input/line_reader.h"

namespace heatclust::cli::serial {
namespace {

struct Record {
  int line;
  std::vector<Field> fields;
};

// How the table is laid out, once its first lines are seen.
struct Layout {
  char delimiter = 0;
  bool decimal_comma = false;
  bool header = false;
  bool row_names = false;
  std::size_t width = 0;  // fields of a data line
};

std::string Location(const std::string& name, int line) {
  return Printable(name) + ":" + std::to_string(line);
}

std::vector<Record> ReadRecords(LineReader& reader, const std::string& name, Layout& layout) {
  std::vector<Record> records;
  std::string line;
  while (reader.Next(line)) {
    // Until a line with content decides the delimiter, tabs are blanks too.
    if (IsBlankLine(line, layout.delimiter != 0 ? layout.delimiter : ',')) continue;
    const char delimiter = layout.delimiter != 0 ? layout.delimiter : DetectDelimiter(line);
    layout.delimiter = delimiter;
    records.push_back(
        {reader.line_number(), SplitFields(line, delimiter, Location(name, reader.line_number()))});
  }
  return records;
}

// R's write.csv and write.table quote names and never numbers, and leave
// the corner above the row names empty; a first line that differs from the
// second in those ways is a header even when its names look like numbers
// ("01005").
bool LooksLikeHeader(const std::vector<Record>& records, bool decimal_comma) {
  const auto& first = records.front().fields;
  // write.table(quote = FALSE) leaves the corner out: a first line one
  // field shorter than every other line is the header over row names, even
  // when its names look like numbers (samples "1", "2", ...).
  if (records.size() >= 2 && std::all_of(records.begin() + 1, records.end(), [&](const Record& r) {
        return r.fields.size() == first.size() + 1;
      })) {
    return true;
  }
  for (std::size_t i = 1; i < first.size(); ++i) {
    if (IsText(first[i], decimal_comma)) return true;
  }
  if (records.size() < 2) return false;
  const auto& second = records[1].fields;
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

bool LooksLikeRowNames(const std::vector<Record>& records, const Layout& layout) {
  const std::size_t first_data = layout.header ? 1 : 0;
  const auto& row = records[first_data].fields;
  if (IsText(row.front(), layout.decimal_comma)) return true;
  if (layout.header) {
    const auto& names = records.front().fields;
    if (names.size() + 1 == row.size()) return true;  // write.table leaves the corner out
    if (names.size() == row.size() && names.front().text.empty()) return true;
  }
  // R quotes row names, even "1", "2", ...; numbers stay unquoted.
  return row.front().quoted &&
         std::any_of(row.begin() + 1, row.end(), [](const Field& field) { return !field.quoted; });
}

Layout DecideLayout(const std::vector<Record>& records, const ReadOptions& options, Layout layout) {
  layout.decimal_comma = options.decimal == Decimal::kComma ||
                         (options.decimal == Decimal::kAuto && layout.delimiter == ';');
  layout.header = options.header == Presence::kAuto ? LooksLikeHeader(records, layout.decimal_comma)
                                                    : options.header == Presence::kYes;
  const std::size_t first_data = layout.header ? 1 : 0;
  if (records.size() <= first_data) return layout;
  layout.width = records[first_data].fields.size();
  layout.row_names = options.row_names == Presence::kAuto ? LooksLikeRowNames(records, layout)
                                                          : options.row_names == Presence::kYes;
  return layout;
}

int CheckedCount(std::size_t count, const std::string& name, const char* what) {
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw InputError(Printable(name) + ": too many " + what);
  }
  return static_cast<int>(count);
}

void CheckShape(const std::vector<Record>& records, const Layout& layout, const std::string& name) {
  const std::size_t first_data = layout.header ? 1 : 0;
  if (layout.header) {
    const std::size_t header_width = records.front().fields.size();
    if (header_width != layout.width && !(layout.row_names && header_width + 1 == layout.width)) {
      throw InputError(Location(name, records.front().line) + ": the header has " +
                       std::to_string(header_width) + " fields but line " +
                       std::to_string(records[first_data].line) + " has " +
                       std::to_string(layout.width));
    }
  }
  for (std::size_t r = first_data; r < records.size(); ++r) {
    if (records[r].fields.size() != layout.width) {
      throw InputError(Location(name, records[r].line) + ": expected " +
                       std::to_string(layout.width) + " fields, found " +
                       std::to_string(records[r].fields.size()) + " (ragged row)");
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

Table Assemble(std::vector<Record>& records, const Layout& layout, const std::string& name,
               int min_extent) {
  const std::size_t first_data = layout.header ? 1 : 0;
  const std::size_t label_fields = layout.row_names ? 1 : 0;
  Table table;
  table.rows = CheckedCount(records.size() - first_data, name, "rows");
  table.cols = CheckedCount(layout.width - std::min(layout.width, label_fields), name, "columns");
  if (table.rows < min_extent || table.cols < min_extent) {
    const std::string least = std::to_string(min_extent);
    throw InputError(Printable(name) + ": a matrix of at least " + least + " rows and " + least +
                     " columns of numbers is needed, found " + std::to_string(table.rows) + " x " +
                     std::to_string(table.cols));
  }
  CheckShape(records, layout, name);
  if (layout.header) {
    auto& names = records.front().fields;
    const std::size_t skip = names.size() == layout.width ? label_fields : 0;
    for (std::size_t j = skip; j < names.size(); ++j) {
      table.col_names.push_back(std::move(names[j].text));
    }
  } else {
    for (int j = 0; j < table.cols; ++j) table.col_names.push_back("V" + std::to_string(j + 1));
  }
  table.values.resize(static_cast<std::size_t>(table.rows) * static_cast<std::size_t>(table.cols));
  table.row_names.reserve(static_cast<std::size_t>(table.rows));
  for (int i = 0; i < table.rows; ++i) {
    Record& record = records[first_data + static_cast<std::size_t>(i)];
    table.row_names.push_back(layout.row_names ? std::move(record.fields[0].text)
                                               : std::to_string(i + 1));
    for (int j = 0; j < table.cols; ++j) {
      const std::size_t at = label_fields + static_cast<std::size_t>(j);
      const Field& field = record.fields[at];
      const ParsedCell cell = ParseCell(field.text, layout.decimal_comma);
      const int field_number = static_cast<int>(at) + 1;
      if (cell.kind == CellKind::kText) {
        throw InputError(Location(name, record.line) + ":" + std::to_string(field_number) + ": " +
                         cell.problem + ": " + Quoted(field.text) + " (column " +
                         Quoted(table.col_names[static_cast<std::size_t>(j)]) + ")" +
                         Hint(field, record, layout, !layout.header && i == 0));
      }
      if (cell.kind == CellKind::kMissing) {
        table.missing.push_back({i, j, record.line, field_number, field.text});
      }
      table.at(i, j) = cell.value;
    }
    record.fields.clear();
    record.fields.shrink_to_fit();
  }
  return table;
}

}  // namespace

Table ReadTable(int descriptor, const std::string& name, const ReadOptions& options) {
  LineReader reader(descriptor, name);
  Layout layout;
  layout.delimiter = options.delimiter;
  std::vector<Record> records = ReadRecords(reader, name, layout);
  if (records.empty()) throw InputError(Printable(name) + ": empty input, no table to read");
  layout = DecideLayout(records, options, layout);
  if (records.size() <= (layout.header ? 1U : 0U)) {
    throw InputError(Printable(name) + ": a header line but no rows of numbers");
  }
  return Assemble(records, layout, name, options.min_extent);
}

namespace {

// What a reader gave: its table, or the message of its InputError.
struct Outcome {
  Table table;
  std::string error;
};

template <typename Read>
Outcome Attempt(const Read& read) {
  Outcome outcome;
  try {
    outcome.table = read();
  } catch (const InputError& error) {
    outcome.error = error.what();
    if (outcome.error.empty()) outcome.error = "(an InputError without a message)";
  }
  return outcome;
}

bool SameCells(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].row != b[k].row || a[k].column != b[k].column || a[k].line != b[k].line ||
        a[k].field != b[k].field || a[k].text != b[k].text) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Difference(std::string_view text, const ReadOptions& options) {
  const int file = memfd_create("table", MFD_CLOEXEC);
  if (file < 0) return "no in-memory file";
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = write(file, text.data() + done, text.size() - done);
    if (wrote <= 0) {
      (void)close(file);
      return "cannot write the in-memory file";
    }
    done += static_cast<std::size_t>(wrote);
  }
  (void)lseek(file, 0, SEEK_SET);
  const Outcome serial = Attempt([&] { return ReadTable(file, "t.csv", options); });
  (void)close(file);
  // Blocks of a few lines, so that small tables are read in many of them.
  const Outcome parallel =
      Attempt([&] { return cli::ReadTableInBlocks(text, "t.csv", options, 64); });
  if (serial.error != parallel.error) {
    return "errors differ: serial \"" + serial.error + "\", parallel \"" + parallel.error + "\"";
  }
  const Table& a = serial.table;
  const Table& b = parallel.table;
  if (a.rows != b.rows || a.cols != b.cols) return "shapes differ";
  if (a.values.size() != b.values.size() ||
      (!a.values.empty() &&
       std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)) != 0)) {
    return "values differ";
  }
  if (a.row_names != b.row_names) return "row names differ";
  if (a.col_names != b.col_names) return "column names differ";
  if (!SameCells(a.missing, b.missing)) return "missing cells differ";
  return "";
}

}  // namespace heatclust::cli::serial
