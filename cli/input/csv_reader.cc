// SPDX-License-Identifier: MIT
#include "cli/input/csv_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/base/asked.h"
#include "cli/base/input_error.h"
#include "cli/base/parallel_blocks.h"
#include "cli/base/printable.h"
#include "cli/input/csv_fields.h"
#include "cli/input/csv_layout.h"
#include "cli/input/input_text.h"
#include "cli/input/line_reader.h"
#include "cli/input/text_lines.h"

namespace heatclust::cli {
namespace {

// Below this many lines a block is not worth a thread.
constexpr std::size_t kLeastLinesPerBlock = 32;

// The number of blocks for `lines` lines of `bytes` bytes in all.
std::size_t Blocks(std::size_t lines, std::size_t bytes, int threads, std::size_t least_bytes) {
  const std::size_t by_bytes =
      std::max<std::size_t>(1, bytes / std::max<std::size_t>(1, least_bytes));
  return std::min(BlockCount(lines, threads, kLeastLinesPerBlock), by_bytes);
}

struct FieldView {
  std::string_view text;
  bool quoted;
};

// The fields of a line: the first `size` of `views`, which keeps its
// length from line to line so that adding a field is a store.
class FieldViews {
 public:
  void Clear() { size_ = 0; }
  void Add(std::string_view text, bool quoted) {
    if (size_ == views_.size()) views_.resize(2 * size_ + 16);
    views_[size_++] = {text, quoted};
  }
  std::size_t size() const { return size_; }
  const FieldView& operator[](std::size_t at) const { return views_[at]; }

 private:
  std::vector<FieldView> views_;
  std::size_t size_ = 0;
};

// Splits as SplitFields does. Fields without a quote are views of the
// line; from the first field that holds one, the rest of the line (which
// starts afresh there) goes through SplitFields into `spill`.
void SplitLine(const Line& line, char delimiter, const std::string& name, FieldViews& views,
               std::vector<Field>& spill) {
  views.Clear();
  const std::string_view text = line.text;
  std::size_t start = 0;
  if (delimiter != kSpaces) {
    for (;;) {
      std::size_t i = start;
      while (i < text.size() && text[i] != delimiter && text[i] != '"') ++i;
      if (i < text.size() && text[i] == '"') {
        // A quoted field closed just before the delimiter or the end, with
        // nothing but blanks before its quote and no quote inside, is the
        // text between the quotes; anything else is left to SplitFields.
        const std::size_t close = text.find('"', i + 1);
        const std::size_t after = close + 1;
        if (close == std::string_view::npos || !TrimBlanks(text.substr(start, i - start)).empty() ||
            (after < text.size() && text[after] != delimiter)) {
          break;
        }
        views.Add(text.substr(i + 1, close - i - 1), true);
        if (after == text.size()) return;
        start = after + 1;
        continue;
      }
      views.Add(TrimBlanks(text.substr(start, i - start)), false);
      if (i == text.size()) return;
      start = i + 1;
    }
  }
  spill = SplitFields(std::string(text.substr(start)), delimiter, Location(name, line.number));
  for (const Field& field : spill) views.Add(field.text, field.quoted);
}

std::size_t CountFields(const Line& line, char delimiter, const std::string& name,
                        FieldViews& views, std::vector<Field>& spill) {
  if (delimiter != kSpaces && line.text.find('"') == std::string_view::npos) {
    return static_cast<std::size_t>(std::count(line.text.begin(), line.text.end(), delimiter)) + 1;
  }
  SplitLine(line, delimiter, name, views, spill);
  return views.size();
}

Record FullRecord(const Line& line, char delimiter, const std::string& name) {
  return {line.number, SplitFields(std::string(line.text), delimiter, Location(name, line.number))};
}

// The widths of every line, in blocks at once; the first unterminated quote
// becomes the pending error. With `storage`, the last block sizes it to
// `cells` zeros instead, while the others measure the lines: the matrix's
// fresh pages cost their zeroing, which would otherwise wait for them.
RecordShapes Shapes(const std::vector<Line>& lines, char delimiter, const std::string& name,
                    std::size_t blocks, std::vector<double>* storage, std::size_t cells,
                    PendingError& error) {
  RecordShapes shapes;
  shapes.lines.resize(lines.size());
  shapes.widths.resize(lines.size());
  const std::size_t measuring = storage != nullptr ? blocks - 1 : blocks;
  std::vector<PendingError> errors(measuring);
  RunInBlocks(blocks, blocks, [&](std::size_t block, std::size_t, std::size_t) {
    if (block == measuring) {
      storage->resize(cells);
      return;
    }
    const std::size_t begin = lines.size() * block / measuring;
    const std::size_t end = lines.size() * (block + 1) / measuring;
    FieldViews views;
    std::vector<Field> spill;
    for (std::size_t r = begin; r < end; ++r) {
      shapes.lines[r] = lines[r].number;
      try {
        shapes.widths[r] = CountFields(lines[r], delimiter, name, views, spill);
      } catch (const InputError& bad) {
        errors[block].Keep(lines[r].number, bad.what());
        return;
      }
    }
  });
  for (PendingError& e : errors) {
    if (e.any()) error.Keep(e.line, std::move(e.message));
  }
  if (error.any()) throw InputError(error.message);
  for (std::size_t r = 0; r < std::min<std::size_t>(2, lines.size()); ++r) {
    shapes.first.push_back(FullRecord(lines[r], delimiter, name));
  }
  return shapes;
}

// One block's rows: their names, their cells into the table, and its
// missing cells in reading order; the block's first bad cell ends it.
struct BlockResult {
  std::vector<Cell> missing;
  std::optional<std::string> error;
};

// Rows are parsed a group at a time into a row-major buffer, then stored
// column by column: a row stored alone would touch a page per column.
constexpr std::size_t kRowsPerGroup = 8;

void ReadRows(const std::vector<Line>& lines, const Layout& layout, const std::string& name,
              std::size_t begin, std::size_t end, Table& table, BlockResult& result) {
  const std::size_t first_data = layout.header ? 1 : 0;
  const std::size_t label_fields = layout.row_names ? 1 : 0;
  const auto cols = static_cast<std::size_t>(table.cols);
  FieldViews views;
  std::vector<Field> spill;
  std::vector<double> group(kRowsPerGroup * cols);
  for (std::size_t group_begin = begin; group_begin < end; group_begin += kRowsPerGroup) {
    const std::size_t group_end = std::min(end, group_begin + kRowsPerGroup);
    for (std::size_t row = group_begin; row < group_end; ++row) {
      const int i = static_cast<int>(row);
      const Line& line = lines[first_data + row];
      SplitLine(line, layout.delimiter, name, views, spill);
      table.row_names[row] = layout.row_names ? std::string(views[0].text) : std::to_string(i + 1);
      double* parsed = group.data() + (row - group_begin) * cols;
      for (std::size_t j = 0; j < cols; ++j) {
        const std::size_t at = label_fields + j;
        const ParsedCell cell = ParseCell(views[at].text, layout.decimal_comma);
        if (cell.kind == CellKind::kText) {
          result.error = BadCellMessage(name, FullRecord(line, layout.delimiter, name), at, cell,
                                        table.col_names[j], layout, !layout.header && i == 0);
          return;
        }
        if (cell.kind == CellKind::kMissing) {
          result.missing.push_back({i, static_cast<int>(j), line.number, static_cast<int>(at) + 1,
                                    std::string(views[at].text)});
        }
        parsed[j] = cell.value;
      }
    }
    const std::size_t count = group_end - group_begin;
    for (std::size_t j = 0; j < cols; ++j) {
      double* column = table.values.data() + j * static_cast<std::size_t>(table.rows);
      for (std::size_t k = 0; k < count; ++k) column[group_begin + k] = group[k * cols + j];
    }
  }
}

}  // namespace

Table ReadTable(std::string_view text, const std::string& name, const ReadOptions& options) {
  return ReadTableInBlocks(text, name, options, kLeastBytesPerBlock);
}

Table ReadTableInBlocks(std::string_view text, const std::string& name, const ReadOptions& options,
                        std::size_t least_bytes_per_block) {
  Layout layout;
  layout.delimiter = options.delimiter;
  PendingError error;
  const std::vector<Line> lines = ContentLines(text, name, layout.delimiter, error);
  const std::size_t blocks =
      Blocks(lines.size(), text.size(), options.threads, least_bytes_per_block);
  // A table that passes the shape checks has at most a cell per field of
  // its lines, as many fields as the wider of its first two lines: with
  // three threads or more, storage for that many cells is zeroed beside
  // the measuring of the lines. Not when that bound exceeds the cells the
  // text could hold (a long first line above short ones): a ragged table,
  // refused later.
  Table table;
  std::size_t cells = 0;
  if (blocks >= 3 && lines.size() >= 2) {
    FieldViews views;
    std::vector<Field> spill;
    std::size_t widest = 0;
    try {
      for (std::size_t r = 0; r < 2; ++r) {
        widest = std::max(widest, CountFields(lines[r], layout.delimiter, name, views, spill));
      }
    } catch (const InputError&) {
      widest = 0;  // reported in its turn by Shapes
    }
    if (widest <= (text.size() + lines.size()) / lines.size()) cells = widest * lines.size();
  }
  RecordShapes shapes = Shapes(lines, layout.delimiter, name, blocks,
                               cells > 0 ? &table.values : nullptr, cells, error);
  if (lines.empty()) throw InputError(Printable(name) + ": empty input, no table to read");
  layout = DecideLayout(shapes, options, layout);
  CheckExtent(shapes, layout, name, options.min_extent, table.rows, table.cols);
  table.col_names = ColumnNames(shapes.first.front().fields, layout, table.cols);
  // Smaller than what was zeroed, or zeroed now; every cell is written below.
  table.values.resize(static_cast<std::size_t>(table.rows) * static_cast<std::size_t>(table.cols));
  table.row_names.resize(static_cast<std::size_t>(table.rows));
  const auto rows = static_cast<std::size_t>(table.rows);
  std::vector<BlockResult> results(std::min(blocks, std::max<std::size_t>(1, rows)));
  RunInBlocks(rows, results.size(), [&](std::size_t block, std::size_t begin, std::size_t end) {
    ReadRows(lines, layout, name, begin, end, table, results[block]);
  });
  for (BlockResult& result : results) {
    if (result.error) throw InputError(*result.error);
    table.missing.insert(table.missing.end(), std::make_move_iterator(result.missing.begin()),
                         std::make_move_iterator(result.missing.end()));
  }
  return table;
}

Table ReadTableFile(const std::string& path, const ReadOptions& options) {
  const InputText input = ReadInputText(path);
  RefuseWorkbook(input.text, input.name);
  return ReadTable(input.text, input.name, options);
}

void RefuseWorkbook(std::string_view text, const std::string& name) {
  if (text.substr(0, 4) != std::string_view("PK\x03\x04", 4)) return;
  throw InputError(Printable(name) +
                   ": a zip archive, such as an Excel .xlsx workbook, not a text table: save the "
                   "sheet as CSV (xlsx2csv FILE.xlsx > FILE.csv, or your spreadsheet's "
                   "\"Save as CSV\") and read that");
}

}  // namespace heatclust::cli
