// SPDX-License-Identifier: MIT
// Text from the input made safe to print in a message: a terminal shows it
// as it is, never acting on it.
#ifndef HEATCLUST_CLI_BASE_PRINTABLE_H_
#define HEATCLUST_CLI_BASE_PRINTABLE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace heatclust::cli {

// The length of the well-formed multi-byte UTF-8 sequence at `at` (2 to 4
// bytes; no overlong forms, surrogates or code points beyond U+10FFFF), or
// 0 (for a single byte too). Every check of UTF-8 in the tool uses it.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// Control bytes (NUL, escape, ...), C1 controls, the backslash and bytes
// that are not well-formed UTF-8 become \xHH (\\ for the backslash);
// everything else passes unchanged.
std::string Printable(std::string_view text);

// Printable(text) between single quotes, as messages quote input.
std::string Quoted(std::string_view text);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_BASE_PRINTABLE_H_
