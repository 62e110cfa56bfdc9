// SPDX-License-Identifier: MIT
// --label-rows @FILE on any bytes: the names are read as every input file
// is (line cap, byte-order mark, CR-LF) and matched to fixed labels; the
// selection is sorted, unique and inside the labels, or InputError.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/view/label_selection.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_input.h"

using heatclust::fuzz::FuzzFile;
using heatclust::fuzz::Require;
namespace cli = heatclust::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const FuzzFile file(bytes, size);
  const std::vector<std::string> labels = {"a",
                                           "b",
                                           "a",
                                           "\xef\xbb\xbf"
                                           "c",
                                           "d\r",
                                           "e"};
  try {
    const std::vector<std::string> names = cli::ParseNameList("--label-rows", "@" + file.path());
    Require(!names.empty(), "a list of no names is refused");
    for (const std::string& name : names) {
      Require(!name.empty() && name.find('\n') == std::string::npos, "names are non-empty lines");
    }
    const cli::LabelSelection chosen = cli::SelectLabels(names, labels, "file", "rows");
    Require(std::is_sorted(chosen.positions.begin(), chosen.positions.end()), "sorted");
    Require(std::adjacent_find(chosen.positions.begin(), chosen.positions.end()) ==
                chosen.positions.end(),
            "unique");
    for (const int p : chosen.positions) {
      Require(p >= 0 && p < static_cast<int>(labels.size()), "inside the labels");
    }
  } catch (const cli::InputError&) {
  }
  return 0;
}
