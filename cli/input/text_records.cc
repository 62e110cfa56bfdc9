// SPDX-License-Identifier: MIT
#include "cli/input/text_records.h"

#include <utility>

#include "cli/base/printable.h"
#include "cli/input/csv_fields.h"
#include "cli/input/input_file.h"
#include "cli/input/line_reader.h"

namespace heatclust::cli {

std::vector<TextRecord> ReadTextRecords(int descriptor, const std::string& name, char delimiter) {
  LineReader reader(descriptor, name);
  std::vector<TextRecord> records;
  std::string line;
  while (reader.Next(line)) {
    // Until the first line with content, `delimiter` may still be 0; a comma stands in so that the
    // blank test has one to work with.
    if (IsBlankLine(line, delimiter != 0 ? delimiter : ',')) continue;
    if (delimiter == 0) delimiter = DetectDelimiter(line);
    // The "name:line" prefix goes to SplitFields for its messages; the number is the reader's, so
    // skipped blank lines count.
    const std::string where = Printable(name) + ":" + std::to_string(reader.line_number());
    TextRecord record{reader.line_number(), {}};
    for (Field& field : SplitFields(line, delimiter, where)) {
      record.fields.push_back(std::move(field.text));
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<TextRecord> ReadTextRecordsFile(const std::string& path, char delimiter) {
  const InputFile input(path);
  return ReadTextRecords(input.descriptor(), input.name(), delimiter);
}

// Shares its ParseCell call with ParseNumberField, so no text is both missing and a number. A text
// that is neither gives false here and nullopt there.
bool IsMissingField(const std::string& text) {
  return ParseCell(text, false).kind == CellKind::kMissing;
}

std::optional<double> ParseNumberField(const std::string& text) {
  const ParsedCell cell = ParseCell(text, false);
  if (cell.kind != CellKind::kNumber) return std::nullopt;
  return cell.value;
}

}  // namespace heatclust::cli
