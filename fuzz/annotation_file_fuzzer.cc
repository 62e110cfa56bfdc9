// SPDX-License-Identifier: MIT
// An annotation file (and a colour file: the first NUL byte separates
// them) read as the tool reads them, against a few fixed labels: every
// input is taken or refused with InputError; a taken file gives each
// track one colour and one text per label, and a legend.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/input/text_records.h"
#include "cli/view/annotations.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_input.h"

using heatclust::fuzz::FuzzFile;
using heatclust::fuzz::Require;
using heatclust::fuzz::SplitAtNul;
namespace cli = heatclust::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::size_t split = SplitAtNul(bytes, size);
  const FuzzFile annotations(bytes, split);
  const FuzzFile colours(bytes + split + (split < size ? 1 : 0),
                         split < size ? size - split - 1 : 0);
  const std::vector<std::string> labels = {"a", "b", "c", "\xff", "a b", "1", ""};
  try {
    cli::CategoryColours given;
    if (split < size)
      given = cli::ReadCategoryColours(cli::ReadTextRecordsFile(colours.path(), 0), "colours");
    const cli::Annotations read = cli::BuildAnnotations(
        cli::ReadTextRecordsFile(annotations.path(), 0), "annotations", labels, "rows", given);
    for (const cli::AnnotationTrack& track : read.tracks) {
      Require(track.colour.size() == labels.size(), "one colour per label");
      Require(track.text.size() == labels.size(), "one text per label");
      Require(!track.legend.empty(), "every track has a key");
    }
  } catch (const cli::InputError&) {
  }
  return 0;
}
