// SPDX-License-Identifier: MIT
// A dissimilarity file (--row-distances) on any bytes, for 1 to 6 items
// (the first byte): the reader takes it as the condensed dissimilarities,
// each finite and not negative, or refuses it with InputError.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/input/distance_file.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_input.h"

using heatclust::fuzz::FuzzFile;
using heatclust::fuzz::Require;
namespace cli = heatclust::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const int count = 1 + bytes[0] % 6;
  const FuzzFile file(bytes + 1, size - 1);
  try {
    const std::vector<double> d =
        cli::ReadDistanceFile(file.path(), count, "--row-distances", "rows");
    Require(d.size() == static_cast<std::size_t>(count * (count - 1) / 2), "one value a pair");
    for (const double x : d) Require(std::isfinite(x) && x >= 0, "finite, not negative");
  } catch (const cli::InputError&) {
  }
  return 0;
}
