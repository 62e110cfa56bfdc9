// SPDX-License-Identifier: MIT
#include "cli/input/input_matrix.h"

#include <set>
#include <utility>

#include "cli/base/printable.h"
#include "cli/input/gct_reader.h"
#include "cli/input/input_text.h"

namespace heatclust::cli {
namespace {

// The fields of `records` worth a track (see ReadInputMatrix), the others
// named in `notes`.
std::vector<TextRecord> DrawableFields(const std::vector<TextRecord>& records,
                                       const std::string& what, std::vector<std::string>& notes) {
  if (records.empty()) return {};
  // Field 0 is the id that ties a record to its row or column, so it is kept without being tested.
  std::vector<std::size_t> kept = {0};
  for (std::size_t f = 1; f < records[0].fields.size(); ++f) {
    std::set<std::string> values;
    bool all_numbers = true;
    std::size_t present = 0;
    for (std::size_t r = 1; r < records.size(); ++r) {
      const std::string& value = records[r].fields[f];
      if (IsMissingField(value)) continue;
      ++present;
      values.insert(value);
      all_numbers = all_numbers && ParseNumberField(value).has_value();
    }
    const std::string& field = records[0].fields[f];
    // Take three records: "a", "b", "a" has 2 distinct values among 3 and is kept; "a", "b", "c"
    // has 3 among 3 and is dropped; 1.5, 2.5, 3.5 is kept because all are numbers. A field with a
    // single value present is kept too.
    if (present == 0) {
      notes.push_back("GCT " + what + " field " + Quoted(field) + " not drawn: no values");
    } else if (!all_numbers && values.size() == present && present > 1) {
      notes.push_back("GCT " + what + " field " + Quoted(field) +
                      " not drawn: every value is its own (an id or a description)");
    } else {
      kept.push_back(f);
    }
  }
  // With only the id left there is nothing to draw, and an empty result says so.
  if (kept.size() == 1) return {};
  std::vector<TextRecord> drawable;
  drawable.reserve(records.size());
  for (const TextRecord& record : records) {
    TextRecord copy{record.line, {}};
    for (const std::size_t f : kept) copy.fields.push_back(record.fields[f]);
    drawable.push_back(std::move(copy));
  }
  return drawable;
}

}  // namespace

InputMatrix ReadInputMatrix(const std::string& path, const ReadOptions& options) {
  const InputText input = ReadInputText(path);
  // Comes before the format test, since whatever is not GCT would otherwise be read as a delimited
  // table.
  RefuseWorkbook(input.text, input.name);
  InputMatrix matrix;
  if (!IsGct(input.text)) {
    matrix.table = ReadTable(input.text, input.name, options);
    return matrix;
  }
  GctTable gct = ReadGct(input.text, input.name, options.min_extent);
  // Moves out the table alone; the metadata records stay in `gct` for the two calls below, which
  // append to the same notes, rows first.
  matrix.table = std::move(gct.table);
  matrix.tracks.source = Printable(input.name);
  matrix.tracks.rows = DrawableFields(gct.row_fields, "row", matrix.tracks.notes);
  matrix.tracks.cols = DrawableFields(gct.col_fields, "column", matrix.tracks.notes);
  return matrix;
}

}  // namespace heatclust::cli
