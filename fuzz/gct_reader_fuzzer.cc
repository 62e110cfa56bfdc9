// SPDX-License-Identifier: MIT
// A GCT table read as the tool reads its input (the first line "#1.2" or
// "#1.3" is written before the bytes), its fields made tracks: every input
// is taken or refused with InputError; a taken table has a name per row
// and column, a value per cell, and fields with a record per row (or
// column) of the width of their header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/input/gct_reader.h"
#include "cli/view/annotations.h"
#include "fuzz/fuzz_input.h"

using heatclust::fuzz::Require;
namespace cli = heatclust::cli;

namespace {

void CheckFields(const std::vector<cli::TextRecord>& fields, std::size_t count,
                 const std::vector<std::string>& labels, const char* what) {
  if (fields.empty()) return;
  Require(fields.size() == count + 1, "a record per row or column, after the header");
  for (const cli::TextRecord& record : fields) {
    Require(record.fields.size() == fields[0].fields.size(), "records as wide as the header");
  }
  if (fields[0].fields.size() < 2) return;
  try {
    const cli::Annotations tracks = cli::BuildAnnotations(fields, "gct", labels, what, {});
    for (const cli::AnnotationTrack& track : tracks.tracks) {
      Require(track.colour.size() == labels.size(), "a colour per label");
    }
  } catch (const cli::InputError&) {  // an id given twice
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::string text = std::string((bytes[0] & 1) != 0 ? "#1.3\n" : "#1.2\n") +
                           std::string(reinterpret_cast<const char*>(bytes + 1), size - 1);
  try {
    const cli::GctTable gct = cli::ReadGct(text, "in.gct", 1 + (bytes[0] >> 1) % 2);
    const cli::Table& table = gct.table;
    Require(table.row_names.size() == static_cast<std::size_t>(table.rows), "row names");
    Require(table.col_names.size() == static_cast<std::size_t>(table.cols), "column names");
    Require(table.values.size() ==
                static_cast<std::size_t>(table.rows) * static_cast<std::size_t>(table.cols),
            "a value per cell");
    CheckFields(gct.row_fields, table.row_names.size(), table.row_names, "rows");
    CheckFields(gct.col_fields, table.col_names.size(), table.col_names, "columns");
  } catch (const cli::InputError&) {
  }
  return 0;
}
