// SPDX-License-Identifier: MIT
// A side file of the tool (annotations, colours) as records of text
// fields, read as the matrix is read: the same field splitting, quoting,
// byte-order mark and line ends, and the same cell rules for numbers and
// missing values.
#ifndef HEATCLUST_CLI_INPUT_TEXT_RECORDS_H_
#define HEATCLUST_CLI_INPUT_TEXT_RECORDS_H_

#include <optional>
#include <string>
#include <vector>

namespace heatclust::cli {

// One non-blank line, split into its fields.
struct TextRecord {
  int line;  // 1-based line of the file
  std::vector<std::string> fields;
};

// Every non-blank line of `descriptor`; the delimiter detected from the
// first one when `delimiter` is 0. Throws InputError for an unterminated
// quote, a line too long or a read error.
std::vector<TextRecord> ReadTextRecords(int descriptor, const std::string& name, char delimiter);

// The same from a path, "-" meaning standard input.
std::vector<TextRecord> ReadTextRecordsFile(const std::string& path, char delimiter);

// A field as a matrix cell reads it: missing (empty, NA, NaN in any case),
// or a finite number; anything else is neither.
bool IsMissingField(const std::string& text);
std::optional<double> ParseNumberField(const std::string& text);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_TEXT_RECORDS_H_
