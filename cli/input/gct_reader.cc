// SPDX-License-Identifier: MIT
#include "cli/input/gct_reader.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <utility>

#include "cli/base/input_error.h"
#include "cli/base/printable.h"
#include "cli/input/csv_fields.h"
#include "cli/input/csv_layout.h"
#include "cli/input/text_lines.h"

namespace heatclust::cli {
namespace {

// Recognises GCT text and parses it into a numeric table plus metadata records for rows and
// columns. ReadGct works by line position: version, counts, header, column field lines, then
// matrix rows. The counts line fixes where each part begins and how wide a line must be, so
// ReadCounts runs before anything is indexed, and Fields then holds each later line to that width.
// That check is what keeps the field indexes used afterwards in range.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  // Blank text ends here, so the search from the back in the next statement always finds a
  // character.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

struct Counts {
  int rows = 0;
  int cols = 0;
  int row_fields = 0;  // metadata fields of each row before the samples
  int col_fields = 0;  // metadata lines of the columns under the header
};

int CountField(std::string_view text, const std::string& where, const char* what) {
  int value = 0;
  // Parsing must use up the whole text: "12x" and "3.0" stop early and are refused, a number too
  // large for int comes back as an error, and "-1" parses but fails the sign test. Zero is
  // accepted at this point.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    throw InputError(where + ": the " + std::string(what) + " is not a count: " + Quoted(text));
  }
  return value;
}

// The second line: rows and columns, and in 1.3 the numbers of row and
// column metadata fields; tabs or blanks between them.
Counts ReadCounts(const Line& line, bool version_13, const std::string& name) {
  std::vector<std::string_view> numbers;
  std::string_view rest = line.text;
  for (;;) {
    // The search gives npos when only blanks remain, and substr would throw for it; min turns it
    // into the size, which yields an empty rest and ends the loop. The same guard below lets the
    // last number run to the end of the line.
    rest = rest.substr(std::min(rest.size(), rest.find_first_not_of(" \t")));
    if (rest.empty()) break;
    const std::size_t end = std::min(rest.size(), rest.find_first_of(" \t"));
    numbers.push_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  const std::size_t expected = version_13 ? 4 : 2;
  const std::string where = Location(name, line.number);
  // An exact match is required, which also makes numbers[2] and numbers[3] valid to read for 1.3.
  if (numbers.size() != expected) {
    throw InputError(where + ": GCT " + (version_13 ? "1.3" : "1.2") + " gives " +
                     (version_13 ? "the numbers of rows, columns, row fields and column fields"
                                 : "the numbers of rows and columns") +
                     " on its second line, found " + Quoted(line.text));
  }
  Counts counts;
  counts.rows = CountField(numbers[0], where, "number of rows");
  counts.cols = CountField(numbers[1], where, "number of columns");
  if (version_13) {
    counts.row_fields = CountField(numbers[2], where, "number of row fields");
    counts.col_fields = CountField(numbers[3], where, "number of column fields");
  }
  return counts;
}

// GCT quotes nothing: a line is split at every tab (a description such as
// 5" UTR keeps its quote), blanks around a field dropped.
std::vector<Field> Fields(const Line& line, const std::string& name, std::size_t expected,
                          const char* what) {
  std::vector<Field> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.text.find('\t', start);
    const std::size_t stop = tab == std::string_view::npos ? line.text.size() : tab;
    // The field is stored before the test for a last tab, so n tabs give n + 1 fields and empty
    // ones keep their place: "a", tab, tab, "b" gives three fields, the middle one empty.
    fields.push_back({std::string(Trim(line.text.substr(start, stop - start))), false});
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (fields.size() != expected) {
    throw InputError(Location(name, line.number) + ": expected " + std::to_string(expected) +
                     " fields (" + what + "), found " + std::to_string(fields.size()) +
                     (fields.size() < expected ? " (short row)" : " (ragged row)"));
  }
  return fields;
}

}  // namespace

bool IsGct(std::string_view text) {
  // The mark has to go first, as Trim does not count its bytes as blanks and the comparison below
  // needs the exact text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::string_view first = Trim(text.substr(0, text.find('\n')));
  return first == "#1.2" || first == "#1.3";
}

GctTable ReadGct(std::string_view text, const std::string& name, int min_extent) {
  char tab = '\t';
  PendingError error;
  const std::vector<Line> lines = ContentLines(text, name, tab, error);
  // Problems met while splitting are collected in `error` rather than returned, so it is tested
  // before the lines are used.
  if (error.any()) throw InputError(error.message);
  if (lines.empty() || !IsGct(lines[0].text)) {
    throw InputError(Printable(name) + ": not a GCT table (its first line is not #1.2 or #1.3)");
  }
  const bool version_13 = Trim(lines[0].text) == "#1.3";
  const std::string version = version_13 ? "GCT 1.3" : "GCT 1.2";
  if (lines.size() < 3) {
    throw InputError(Printable(name) + ": " + version +
                     " needs a line of counts and a header line after its first line");
  }
  const Counts counts = ReadCounts(lines[1], version_13, name);
  // 1.2's Name and Description; 1.3's id and its row fields.
  const auto leading = static_cast<std::size_t>(version_13 ? counts.row_fields + 1 : 2);
  // In 1.3 with 2 row fields and 5 columns, leading is 3 and width is 8; the sample values are
  // fields 3 to 7, counted from 0.
  const std::size_t width = leading + static_cast<std::size_t>(counts.cols);
  std::vector<Field> header = Fields(lines[2], name, width, "the ids, then one per column");
  const std::size_t first_row = 3 + static_cast<std::size_t>(counts.col_fields);
  // The sizes are unsigned, so the subtraction is made only when it cannot wrap.
  const std::size_t found = lines.size() > first_row ? lines.size() - first_row : 0;
  // The first test is not covered by the second: with a row count of 0 and too few column field
  // lines, found would be 0 and match. Past this check, each line index used below exists.
  if (lines.size() < first_row || found != static_cast<std::size_t>(counts.rows)) {
    throw InputError(Location(name, lines[1].number) + ": the counts give " +
                     std::to_string(counts.rows) + " rows and " +
                     std::to_string(counts.col_fields) + " column field lines, the file has " +
                     std::to_string(lines.size() - std::min<std::size_t>(lines.size(), 3)) +
                     " lines after its header");
  }
  GctTable gct;
  Table& table = gct.table;
  table.rows = counts.rows;
  table.cols = counts.cols;
  // Counts of 0 get past CountField and are refused here when min_extent is at least 1.
  if (table.rows < min_extent || table.cols < min_extent) {
    const std::string least = std::to_string(min_extent);
    throw InputError(Printable(name) + ": a matrix of at least " + least + " rows and " + least +
                     " columns of numbers is needed, found " + std::to_string(table.rows) + " x " +
                     std::to_string(table.cols));
  }
  for (std::size_t j = leading; j < width; ++j) table.col_names.push_back(header[j].text);

  // Only 1.3 without row fields has a single leading field; row_fields then stays empty, here and
  // in the row loop below.
  if (leading > 1) {
    gct.row_fields.push_back({lines[2].number, {"id"}});
    for (std::size_t f = 1; f < leading; ++f) gct.row_fields[0].fields.push_back(header[f].text);
  }
  // Record 0 holds the field names and record 1 + j belongs to sample j, so every record must
  // exist before the loop below appends to them.
  if (counts.col_fields > 0) {
    gct.col_fields.push_back({lines[2].number, {"id"}});
    for (const std::string& column : table.col_names) {
      gct.col_fields.push_back({lines[2].number, {column}});
    }
  }
  // The file has one line per field, the records one entry per sample, so each line is transposed:
  // its name goes to record 0 and its values one by one to the sample records. With leading 3,
  // field 4 goes to record 2. The cells between the name and the first sample are skipped.
  for (std::size_t k = 3; k < first_row; ++k) {
    std::vector<Field> fields = Fields(lines[k], name, width, "a column field's name, then values");
    gct.col_fields[0].fields.push_back(std::move(fields[0].text));
    for (std::size_t j = leading; j < width; ++j) {
      gct.col_fields[1 + j - leading].fields.push_back(std::move(fields[j].text));
    }
  }

  table.values.resize(static_cast<std::size_t>(table.rows) * static_cast<std::size_t>(table.cols));
  for (int i = 0; i < table.rows; ++i) {
    const Line& line = lines[first_row + static_cast<std::size_t>(i)];
    std::vector<Field> fields = Fields(line, name, width, "an id, then one per column");
    // Copied, not moved: the same id is needed again as the first entry of the row's metadata
    // record.
    table.row_names.push_back(fields[0].text);
    if (leading > 1) {
      gct.row_fields.push_back({line.number, {}});
      for (std::size_t f = 0; f < leading; ++f) {
        gct.row_fields.back().fields.push_back(fields[f].text);
      }
    }
    for (int j = 0; j < table.cols; ++j) {
      // The position counts from 0 but is reported from 1: with two leading fields, the first
      // sample is field 3.
      const std::size_t at = leading + static_cast<std::size_t>(j);
      const ParsedCell cell = ParseCell(fields[at].text, false);
      if (cell.kind == CellKind::kText) {
        throw InputError(Location(name, line.number) + ":" + std::to_string(at + 1) + ": " +
                         cell.problem + ": " + Quoted(fields[at].text) + " (column " +
                         Quoted(table.col_names[static_cast<std::size_t>(j)]) + ")");
      }
      if (cell.kind == CellKind::kMissing) {
        table.missing.push_back({i, j, line.number, static_cast<int>(at) + 1, fields[at].text});
      }
      // Missing cells reach this line too: their slot gets the parser's value, and the entry in
      // table.missing records where they are.
      table.at(i, j) = cell.value;
    }
  }
  return gct;
}

}  // namespace heatclust::cli
