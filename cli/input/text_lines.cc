// SPDX-License-Identifier: MIT
#include "cli/input/text_lines.h"

#include <cstring>

#include "cli/base/printable.h"
#include "cli/input/csv_fields.h"
#include "cli/input/line_reader.h"

namespace heatclust::cli {

std::vector<Line> ContentLines(std::string_view text, const std::string& name, char& delimiter,
                               PendingError& error) {
  std::vector<Line> lines;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const void* newline = std::memchr(text.data() + start, '\n', text.size() - start);
    const std::size_t stop =
        newline != nullptr
            ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data())
            : text.size();
    // Measured before the byte-order mark or a '\r' is dropped, so both count toward the cap.
    // `number` still holds the previous line here, hence the + 1. The lines gathered so far are
    // still returned.
    if (stop - start > kLongestLine) {
      error.Keep(number + 1, Printable(name) + ":" + std::to_string(number + 1) +
                                 ": a line longer than " + std::to_string(kLongestLine) +
                                 " bytes, the longest accepted");
      break;
    }
    if (number == std::numeric_limits<int>::max()) {
      error.Keep(number, Printable(name) + ": too many lines");
      break;
    }
    ++number;
    std::string_view line = text.substr(start, stop - start);
    // Stepping past the break means that a text ending in '\n' gives no extra empty line.
    start = newline != nullptr ? stop + 1 : text.size();
    if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Until a line with content decides the delimiter, tabs are blanks too.
    const char* blanks = delimiter == '\t' ? " " : " \t";
    // With a tab delimiter a line of tabs alone is kept, as a row of empty fields.
    if (line.find_first_not_of(blanks) == std::string_view::npos) continue;
    if (delimiter == 0) delimiter = DetectDelimiter(std::string(line));
    lines.push_back({line, number});
  }
  return lines;
}

}  // namespace heatclust::cli
