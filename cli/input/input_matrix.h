// SPDX-License-Identifier: MIT
// The tool's input matrix, in the format its content shows: gzip data is
// decompressed first (whatever the file's name), a GCT table (first line
// "#1.2" or "#1.3") is read as GCT, a zip archive (an .xlsx workbook) is
// refused, anything else is a CSV or TSV table.
#ifndef HEATCLUST_CLI_INPUT_INPUT_MATRIX_H_
#define HEATCLUST_CLI_INPUT_INPUT_MATRIX_H_

#include <string>
#include <vector>

#include "cli/base/table.h"
#include "cli/input/csv_reader.h"
#include "cli/input/text_records.h"

namespace heatclust::cli {

// Annotation tracks the input itself carries (a GCT file's metadata), as
// records of an annotation file (see BuildAnnotations); empty when none.
struct InputTracks {
  std::string source;  // how messages name them, printable
  std::vector<TextRecord> rows;
  std::vector<TextRecord> cols;
  std::vector<std::string> notes;  // fields left undrawn, and why
};

struct InputMatrix {
  Table table;
  InputTracks tracks;
};

// Reads `path` ("-": standard input). A GCT field becomes a track unless
// every value is missing, or every value differs from the others while
// some are not numbers (ids and descriptions: a colour per row shows
// nothing); those are named in the notes. Throws InputError as the
// readers do.
InputMatrix ReadInputMatrix(const std::string& path, const ReadOptions& options);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_INPUT_MATRIX_H_
