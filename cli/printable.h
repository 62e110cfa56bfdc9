// Text from the input made safe to print in a message: a terminal shows it
// as it is, never acting on it.
#ifndef HEATCLUST_CLI_PRINTABLE_H_
#define HEATCLUST_CLI_PRINTABLE_H_

#include <string>
#include <string_view>

namespace heatclust::cli {

// Control bytes (NUL, escape, ...), C1 controls, the backslash and bytes
// that are not well-formed UTF-8 become \xHH (\\ for the backslash);
// everything else passes unchanged.
std::string Printable(std::string_view text);

// Printable(text) between single quotes, as messages quote input.
std::string Quoted(std::string_view text);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PRINTABLE_H_
