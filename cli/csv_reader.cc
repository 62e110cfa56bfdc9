/*
 * Turns delimited text into a numeric table, or into plain records of text fields. ReadTextRecords
 * splits every non-blank line into fields and keeps its line number; ReadTable then decides from
 * those records whether there are a header and row names, checks the shape, and only then converts
 * the cells. ParseCell alone judges what is a number, a missing value or text, so the guesses
 * about the layout and the conversion itself cannot disagree. All records are held in memory
 * before the table is built, and bad input ends in an InputError naming the input and, where one
 * is at fault, the line.
 */
#include "cli/csv_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/input_error.h"

namespace heatclust::cli {
namespace {

enum class CellKind { kNumber, kMissing, kText };

// `value` is NaN for a missing cell and 0 for text, so callers must look at `kind` before using
// it.
struct ParsedCell {
  CellKind kind;
  double value;
  std::string problem;  // why a kText cell is not a number
};

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// `word` must be in lower case already, as only `text` is folded. Just A to Z are folded, whatever
// the locale.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != word[i]) return false;
  }
  return true;
}

ParsedCell ParseCell(std::string_view raw) {
  const std::string_view text = Trim(raw);
  if (text.empty() || EqualsIgnoringCase(text, "na") || EqualsIgnoringCase(text, "nan")) {
    return {CellKind::kMissing, std::numeric_limits<double>::quiet_NaN(), {}};
  }
  std::string_view digits = text;
  // from_chars takes no leading plus, which spreadsheets sometimes write.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+') {
    // "+5" is read as 5, while "+-5" and "++5" keep their plus and so fail as text.
    digits.remove_prefix(1);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) return {CellKind::kText, 0, "number out of range"};
  // from_chars stops at the first character it cannot use, so "12abc" would pass as 12 without the
  // test of `end`.
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return {CellKind::kText, 0, "not a number"};
  }
  // from_chars also accepts spellings of NaN and infinity that the test above lets through: "-nan"
  // becomes a missing value here, and "inf" is refused just below.
  if (std::isnan(value)) return {CellKind::kMissing, value, {}};
  if (!std::isfinite(value)) return {CellKind::kText, 0, "not a finite number"};
  return {CellKind::kNumber, value, {}};
}

std::string Location(const std::string& name, int line) {
  return name + ":" + std::to_string(line);
}

// Splits one line at the delimiter; a field may be quoted with double
// quotes, a doubled quote standing for one.
std::vector<std::string> SplitFields(const std::string& line, char delimiter,
                                     const std::string& name, int line_number) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  // Outlives the closing quote, so that blanks inside quotes survive while an unquoted field is
  // trimmed.
  bool was_quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        // Steps over the second quote of a doubled pair, which would otherwise end the field.
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == delimiter) {
      fields.push_back(was_quoted ? field : std::string(Trim(field)));
      field.clear();
      was_quoted = false;
    } else if (c == '"' && Trim(field).empty()) {
      // A quote opens a field only when nothing but blanks stands before it; in 5" pipe it is an
      // ordinary character. The blanks collected so far are dropped.
      quoted = true;
      was_quoted = true;
      field.clear();
    } else {
      field += c;
    }
  }
  // Lines are cut before they are split, so a quoted field cannot run on into the next line.
  if (quoted) {
    throw InputError(Location(name, line_number) + ": unterminated quoted field");
  }
  // The last field has no delimiter after it. A line that ends in one gets an empty last field:
  // "a,b," has three. The result thus holds at least one field.
  fields.push_back(was_quoted ? field : std::string(Trim(field)));
  return fields;
}

// Tab wins over comma and comma over semicolon, whatever their counts: "a;b,c" is split at the
// comma. A line with none of them is one field.
char DetectDelimiter(const std::string& line) {
  if (line.find('\t') != std::string::npos) return '\t';
  if (line.find(',') != std::string::npos) return ',';
  if (line.find(';') != std::string::npos) return ';';
  return ',';
}

bool IsText(const std::string& field) { return ParseCell(field).kind == CellKind::kText; }

bool HasTextAfterFirst(const TextRecord& record) {
  // Skips the first field, which may be a row name or the corner above the row names and says
  // nothing about a header. Numeric headings such as 2019 are not text, so a header of those alone
  // is recognised only when the options ask for one.
  for (std::size_t i = 1; i < record.fields.size(); ++i) {
    if (IsText(record.fields[i])) return true;
  }
  return false;
}

int CheckedCount(std::size_t count, const std::string& name, const char* what) {
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw InputError(name + ": too many " + what);
  }
  return static_cast<int>(count);
}

}  // namespace

bool IsMissingField(const std::string& text) { return ParseCell(text).kind == CellKind::kMissing; }

// Gives no value for a missing field as well as for text; IsMissingField tells the two apart.
std::optional<double> ParseNumberField(const std::string& text) {
  const ParsedCell cell = ParseCell(text);
  if (cell.kind != CellKind::kNumber) return std::nullopt;
  return cell.value;
}

std::vector<TextRecord> ReadTextRecords(std::istream& in, const std::string& name, char delimiter) {
  std::vector<TextRecord> records;
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    // Stops before the next increment could overflow the int.
    if (line_number == std::numeric_limits<int>::max()) throw InputError(name + ": too many lines");
    // A UTF-8 byte order mark would otherwise become part of the first field, and turn a leading
    // number into text.
    if (line_number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    // getline removes only the line feed, so lines ending in CR LF still carry the carriage
    // return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped after counting, so the line numbers in messages match the file.
    if (Trim(line).empty()) continue;
    // Settled by the first line that is not blank and kept for the rest, so a comma in a later
    // line of a tab-separated file stays text.
    if (delimiter == 0) delimiter = DetectDelimiter(line);
    records.push_back({line_number, SplitFields(line, delimiter, name, line_number)});
  }
  // getline ends the loop alike at the end of input and on a read error; without this test a
  // truncated read would pass for a whole file.
  if (in.bad()) throw InputError("cannot read " + name);
  return records;
}

Table ReadTable(std::istream& in, const std::string& name, const ReadOptions& options) {
  const std::vector<TextRecord> records = ReadTextRecords(in, name, options.delimiter);
  if (records.empty()) throw InputError(name + ": empty input, no table to read");

  bool header = options.header == Presence::kYes;
  if (options.header == Presence::kAuto) header = HasTextAfterFirst(records.front());
  const std::size_t first_data = header ? 1 : 0;
  if (records.size() <= first_data) {
    throw InputError(name + ": a header line but no rows of numbers");
  }
  const TextRecord& first_row = records[first_data];
  // The first data row sets the width, not the header, which may be one field short.
  const std::size_t width = first_row.fields.size();

  bool row_names = options.row_names == Presence::kYes;
  if (options.row_names == Presence::kAuto) {
    // A header one field shorter than the data, as R's write.table leaves it, also means row
    // names: "a,b" above "1,5,6" makes 1 a name.
    row_names =
        IsText(first_row.fields[0]) || (header && records.front().fields.size() + 1 == width);
  }
  if (header) {
    const std::size_t header_width = records.front().fields.size();
    if (header_width != width && !(row_names && header_width + 1 == width)) {
      throw InputError(Location(name, records.front().line) + ": the header has " +
                       std::to_string(header_width) + " fields but line " +
                       std::to_string(first_row.line) + " has " + std::to_string(width));
    }
  }

  Table table;
  const std::size_t label_fields = row_names ? 1 : 0;
  table.rows = CheckedCount(records.size() - first_data, name, "rows");
  // The minimum keeps the unsigned difference from wrapping round.
  table.cols = CheckedCount(width - std::min(width, label_fields), name, "columns");
  if (table.rows < 2 || table.cols < 2) {
    throw InputError(name +
                     ": a matrix of at least 2 rows and 2 columns of numbers is needed, "
                     "found " +
                     std::to_string(table.rows) + " x " + std::to_string(table.cols));
  }
  // Checks every row before any cell is read, since the loop below indexes the fields without a
  // bounds test.
  for (std::size_t r = first_data; r < records.size(); ++r) {
    if (records[r].fields.size() != width) {
      throw InputError(Location(name, records[r].line) + ": expected " + std::to_string(width) +
                       " fields, found " + std::to_string(records[r].fields.size()) +
                       " (ragged row)");
    }
  }

  if (header) {
    const auto& names = records.front().fields;
    // Only a full-width header has a corner field to drop: "id,a,b" and "a,b" above rows of three
    // fields both give the names a and b.
    const std::size_t skip = names.size() == width ? label_fields : 0;
    table.col_names.assign(names.begin() + static_cast<std::ptrdiff_t>(skip), names.end());
  } else {
    for (int j = 0; j < table.cols; ++j) table.col_names.push_back("V" + std::to_string(j + 1));
  }

  table.values.resize(static_cast<std::size_t>(table.rows) * static_cast<std::size_t>(table.cols));
  table.row_names.reserve(static_cast<std::size_t>(table.rows));
  for (int i = 0; i < table.rows; ++i) {
    const TextRecord& record = records[first_data + static_cast<std::size_t>(i)];
    table.row_names.push_back(row_names ? record.fields[0] : std::to_string(i + 1));
    for (int j = 0; j < table.cols; ++j) {
      const std::size_t field = label_fields + static_cast<std::size_t>(j);
      const std::string& text = record.fields[field];
      const ParsedCell cell = ParseCell(text);
      const int field_number = static_cast<int>(field) + 1;
      if (cell.kind == CellKind::kText) {
        throw InputError(Location(name, record.line) + ":" + std::to_string(field_number) + ": " +
                         cell.problem + ": '" + text + "' (column '" +
                         table.col_names[static_cast<std::size_t>(j)] + "')");
      }
      if (cell.kind == CellKind::kMissing) {
        // Keeps the place in the file and the original text, so later steps can still point at the
        // cell; the table itself holds NaN there.
        table.missing.push_back({i, j, record.line, field_number, text});
      }
      table.at(i, j) = cell.value;
    }
  }
  return table;
}

namespace {

// Opens `path` ("-": standard input) and reads it with `read(stream, name)`.
template <typename Read>
auto ReadInputFile(const std::string& path, Read read) {
  if (path == "-") return read(std::cin, std::string("<stdin>"));
  std::error_code error;
  // With the error code this does not throw. A path that cannot be examined counts as no
  // directory, and opening it below reports the failure.
  if (std::filesystem::is_directory(path, error)) {
    throw InputError("cannot read " + path + ": it is a directory");
  }
  // Binary mode leaves line endings untouched on every platform; ReadTextRecords strips the
  // carriage returns itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError("cannot open " + path + ": " + std::strerror(errno));
  return read(in, path);
}

}  // namespace

Table ReadTableFile(const std::string& path, const ReadOptions& options) {
  return ReadInputFile(path, [&](std::istream& in, const std::string& name) {
    return ReadTable(in, name, options);
  });
}

std::vector<TextRecord> ReadTextRecordsFile(const std::string& path, char delimiter) {
  return ReadInputFile(path, [&](std::istream& in, const std::string& name) {
    return ReadTextRecords(in, name, delimiter);
  });
}

}  // namespace heatclust::cli
