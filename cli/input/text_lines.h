// SPDX-License-Identifier: MIT
// The lines of a text held in memory as the line reader gives them (LF or
// CR-LF, the byte-order mark dropped, the 64 MiB cap), blank ones left out,
// for readers that work on many lines at once.
#ifndef HEATCLUST_CLI_INPUT_TEXT_LINES_H_
#define HEATCLUST_CLI_INPUT_TEXT_LINES_H_

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace heatclust::cli {

// A non-blank line of the text, without its line break and byte-order mark.
struct Line {
  std::string_view text;
  int number;  // 1-based line of the file
};

// An error met while reading lines, reported only when no line before it
// holds an error of its own (as one reading line after line would).
struct PendingError {
  int line = std::numeric_limits<int>::max();
  std::string message;
  void Keep(int at, std::string text) {
    if (at < line) {
      line = at;
      message = std::move(text);
    }
  }
  bool any() const { return !message.empty(); }
};

// The lines that hold fields, as reading a table skips blank ones (tabs
// are blanks until the delimiter is known and unless it is the tab); sets
// `delimiter` from the first such line when it is 0. A line longer than
// kLongestLine, or more lines than an int counts, ends the lines there
// and becomes the pending error.
std::vector<Line> ContentLines(std::string_view text, const std::string& name, char& delimiter,
                               PendingError& error);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_TEXT_LINES_H_
