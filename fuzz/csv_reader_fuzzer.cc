// SPDX-License-Identifier: MIT
// The matrix reader against the one that read a line at a time: the first
// byte picks the options and the thread count, the rest is the table, read
// as it is and repeated to a hundred lines or more so that several blocks
// of lines are read at once. Both must give the same table or the same
// error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/input/csv_reader.h"
#include "fuzz/fuzz_input.h"
#include "tests/cli/serial_csv_reader.h"

using heatclust::fuzz::Require;
namespace cli = heatclust::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = bytes[0];
  cli::ReadOptions options;
  options.threads = 1 + (choice & 7);
  const cli::Presence presences[] = {cli::Presence::kAuto, cli::Presence::kYes, cli::Presence::kNo};
  options.header = presences[(choice >> 3) % 3];
  options.row_names = presences[(choice >> 5) % 3];
  if ((choice & 0x80) != 0) options.decimal = cli::Decimal::kComma;
  const std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
  Require(heatclust::cli::serial::Difference(text, options).empty(), "the readers agree");
  std::string repeated = text;
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  if (lines > 0) {
    while (lines * (repeated.size() / text.size()) < 100) repeated += text;
    Require(heatclust::cli::serial::Difference(repeated, options).empty(),
            "the readers agree on many lines");
  }
  return 0;
}
