// SPDX-License-Identifier: MIT
// The whole of an input file in memory, for readers that split it into
// pieces read at once: a file as it is, or, when its content starts with
// gzip's magic bytes (whatever its name), decompressed.
#ifndef HEATCLUST_CLI_INPUT_INPUT_TEXT_H_
#define HEATCLUST_CLI_INPUT_INPUT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/input/line_reader.h"

namespace heatclust::cli {

// The most a compressed input may decompress to: 64 of the longest lines
// accepted (4 GiB). A plain file takes its own size in memory and more;
// a few megabytes of gzip could claim thousands of times theirs, so a
// larger table is read decompressed.
inline constexpr std::size_t kLargestDecompressed = 64 * kLongestLine;

struct InputText {
  std::string name;  // the path, or <stdin>
  std::string text;
  bool compressed = false;
};

// Reads `path` ("-": standard input). A line longer than kLongestLine stops
// the reading there (the text ends inside that line, for the reader to
// refuse with its line number), so input without line breaks cannot
// exhaust memory, compressed or not. Throws InputError when the file
// cannot be opened or read, for gzip data that is corrupt or truncated,
// and above `largest_decompressed`; std::bad_alloc when memory runs out.
InputText ReadInputText(const std::string& path,
                        std::size_t largest_decompressed = kLargestDecompressed);

// gzip's first two bytes.
bool IsGzip(std::string_view bytes);

// The gzip data `compressed` (one member or several, as cat joins them)
// decompressed, with the same bounds and errors as ReadInputText.
std::string Gunzip(std::string_view compressed, const std::string& name,
                   std::size_t largest_decompressed);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_INPUT_TEXT_H_
