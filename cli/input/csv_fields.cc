// SPDX-License-Identifier: MIT
#include "cli/input/csv_fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "cli/base/input_error.h"

namespace heatclust::cli {
namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != word[i]) return false;
  }
  return true;
}

bool IsDelimiter(char c, char delimiter) {
  return delimiter == kSpaces ? c == ' ' || c == '\t' : c == delimiter;
}

// The whole of `digits` as a double. from_chars reports underflow and
// overflow alike as out of range; strtod (in the C locale the tool never
// leaves) tells them apart on the same text.
ParsedCell ParseNumber(std::string_view digits) {
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (end != digits.data() + digits.size() ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    return {CellKind::kText, 0, "not a number"};
  }
  if (error == std::errc::result_out_of_range) {
    const std::string copy(digits);
    value = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(value)) return {CellKind::kText, 0, "number out of range"};
  }
  if (std::isnan(value)) return {CellKind::kMissing, value, nullptr};
  if (!std::isfinite(value)) return {CellKind::kText, 0, "not a finite number"};
  return {CellKind::kNumber, value, nullptr};
}

}  // namespace

// A loop, since find_first_not_of(" \t") searches the set once a character.
std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && (text[first] == ' ' || text[first] == '\t')) ++first;
  while (end > first && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(first, end - first);
}

std::vector<Field> SplitFields(const std::string& line, char delimiter, const std::string& where) {
  std::vector<Field> fields;
  Field field;
  bool quoted = false;
  auto finish = [&] {
    if (!field.quoted) field.text = std::string(TrimBlanks(field.text));
    fields.push_back(std::move(field));
    field = Field();
  };
  std::size_t i = 0;
  if (delimiter == kSpaces) {
    while (i < line.size() && IsDelimiter(line[i], delimiter)) ++i;
  }
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        field.text += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        field.text += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (IsDelimiter(c, delimiter)) {
      if (delimiter == kSpaces) {
        while (i + 1 < line.size() && IsDelimiter(line[i + 1], delimiter)) ++i;
        if (i + 1 == line.size()) break;  // blanks at the end separate nothing
      }
      finish();
    } else if (c == '"' && TrimBlanks(field.text).empty()) {
      quoted = true;
      field.quoted = true;
      field.text.clear();
    } else {
      field.text += c;
    }
  }
  if (quoted) throw InputError(where + ": unterminated quoted field");
  finish();
  return fields;
}

char DetectDelimiter(const std::string& line) {
  bool quoted = false;
  bool semicolon = false;
  bool comma = false;
  bool space = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\t') return '\t';
    semicolon = semicolon || c == ';';
    comma = comma || c == ',';
    space = space || c == ' ';
  }
  if (semicolon) return ';';
  if (comma) return ',';
  if (space && TrimBlanks(line).find(' ') != std::string_view::npos) {
    return kSpaces;
  }
  return ',';
}

bool IsBlankLine(const std::string& line, char delimiter) {
  const char* blanks = delimiter == '\t' ? " " : " \t";
  return line.find_first_not_of(blanks) == std::string::npos;
}

ParsedCell ParseCell(std::string_view raw, bool decimal_comma) {
  const std::string_view text = TrimBlanks(raw);
  if (text.empty() || EqualsIgnoringCase(text, "na") || EqualsIgnoringCase(text, "nan")) {
    return {CellKind::kMissing, std::numeric_limits<double>::quiet_NaN(), nullptr};
  }
  std::string_view digits = text;
  // from_chars takes no leading plus, which spreadsheets sometimes write.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+') {
    digits.remove_prefix(1);
  }
  if (!decimal_comma) return ParseNumber(digits);
  const auto comma = digits.find(',');
  if (comma == std::string_view::npos) return ParseNumber(digits);
  if (digits.find('.') != std::string_view::npos || digits.find(',', comma + 1) != digits.npos) {
    return {CellKind::kText, 0, "not a number"};
  }
  std::string pointed(digits);
  pointed[comma] = '.';
  return ParseNumber(pointed);
}

// Quoted wherever the reader would otherwise split or change it: a
// delimiter it may detect (comma, semicolon, tab), a quote, a line break,
// blanks at either end (trimmed when unquoted), and a name that reads as a
// number or as missing ("12", "NA", empty), which R and the reader tell
// from a number by its quotes.
std::string CsvField(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_of(",;\t\"\r\n") == std::string::npos &&
                     text.front() != ' ' && text.back() != ' ' &&
                     ParseCell(text, false).kind == CellKind::kText;
  if (plain) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace heatclust::cli
