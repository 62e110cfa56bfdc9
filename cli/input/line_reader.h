// SPDX-License-Identifier: MIT
// Lines of a text input read from a file descriptor, with a bound on the
// length of one line so that a file without line breaks (/dev/zero, a
// binary file) is refused instead of exhausting memory.
#ifndef HEATCLUST_CLI_INPUT_LINE_READER_H_
#define HEATCLUST_CLI_INPUT_LINE_READER_H_

#include <cstddef>
#include <string>
#include <vector>

namespace heatclust::cli {

// The longest line accepted, in bytes, line break excluded: 64 MiB, room
// for millions of columns.
inline constexpr std::size_t kLongestLine = std::size_t{64} << 20;

class LineReader {
 public:
  // Reads from `descriptor` (not closed here); `name` is how messages
  // refer to it.
  LineReader(int descriptor, std::string name);

  // The next line without its line break (LF or CR-LF) and, on the first
  // line, without a UTF-8 byte-order mark; false at the end of the input.
  // Throws InputError when the input cannot be read or a line is longer
  // than kLongestLine; std::bad_alloc when memory runs out.
  bool Next(std::string& line);
  int line_number() const { return line_number_; }

 private:
  bool Fill();

  int descriptor_;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  int line_number_ = 0;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_LINE_READER_H_
