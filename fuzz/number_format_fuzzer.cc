// SPDX-License-Identifier: MIT
// The number formats: any text before the first NUL byte as --number-format
// (taken or refused with InputError), then the reals after it written with
// it, as printf writes them, and in the shortest form that reads back.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/base/number_format.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_input.h"

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;
using heatclust::fuzz::SplitAtNul;
namespace cli = heatclust::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::size_t split = SplitAtNul(bytes, size);
  const std::string text(reinterpret_cast<const char*>(bytes), split);
  FuzzInput in(bytes + (split < size ? split + 1 : size), split < size ? size - split - 1 : 0);
  std::vector<double> values;
  for (int k = 0; k < 8; ++k) values.push_back(in.Real());
  for (const double value : values) {
    const std::string shortest = cli::ShortestText(value);
    if (std::isfinite(value)) {
      double back = 0;
      const auto [end, error] =
          std::from_chars(shortest.data(), shortest.data() + shortest.size(), back);
      Require(error == std::errc() && end == shortest.data() + shortest.size(), "reads back");
      Require(std::memcmp(&back, &value, sizeof back) == 0 || (back == 0 && value == 0),
              "to the same double");
    }
    (void)cli::SignificantText(value);
  }
  try {
    const cli::NumberFormat format = cli::NumberFormat::Parse(text);
    // A format taken is one printf takes the same way: compare on the
    // finite values (the text has no conversion but the one checked).
    for (const double value : values) {
      const std::string ours = format.Format(value);
      if (!std::isfinite(value)) continue;
      std::vector<char> theirs(ours.size() + 64);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      const int length = std::snprintf(theirs.data(), theirs.size(), text.c_str(), value);
#pragma GCC diagnostic pop
      Require(length >= 0 && static_cast<std::size_t>(length) < theirs.size() &&
                  std::string_view(theirs.data(), static_cast<std::size_t>(length)) == ours,
              "formats as printf does");
    }
  } catch (const cli::InputError&) {
  }
  return 0;
}
