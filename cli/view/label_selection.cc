// SPDX-License-Identifier: MIT
#include "cli/view/label_selection.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "cli/base/input_error.h"
#include "cli/base/name_match.h"
#include "cli/base/printable.h"
#include "cli/input/input_file.h"
#include "cli/input/line_reader.h"

namespace heatclust::cli {
namespace {

// One name a line, read as every input file is read (the line cap, the
// byte-order mark, CR-LF line ends); blank lines are skipped.
std::vector<std::string> ReadNameLines(const std::string& option, const std::string& path) {
  // The reader works on this object's descriptor, so `input` has to stay in scope until the last
  // line is read.
  const InputFile input(path);
  LineReader reader(input.descriptor(), input.name());
  std::vector<std::string> names;
  std::string line;
  while (reader.Next(line)) {
    if (!line.empty()) names.push_back(line);
  }
  // A file of blank lines alone ends here too, since they were skipped above.
  if (names.empty()) throw InputError(option + ": " + Printable(input.name()) + " holds no name");
  return names;
}

}  // namespace

std::vector<std::string> ParseNameList(const std::string& option, const std::string& value) {
  if (!value.empty() && value[0] == '@') {
    return ReadNameLines(option, value.substr(1));
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    // For the last name `comma` is npos, and the huge count that results makes substr take the
    // rest of the text.
    const std::string name = value.substr(start, comma - start);
    // Catches an empty value, a doubled comma and a trailing one: after "a," `start` equals the
    // size, where substr still gives "".
    if (name.empty()) {
      throw InputError(option + " " + Quoted(value) +
                       ": an empty name (names with a comma go in a file: " + option + " @FILE)");
    }
    names.push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

LabelSelection SelectLabels(const std::vector<std::string>& names,
                            const std::vector<std::string>& labels, const std::string& source,
                            const std::string& what) {
  const LabelIndex index(labels);
  LabelSelection selection;
  std::vector<std::string> unknown;
  for (const auto& name : names) {
    const std::vector<int>& found = index.Find(name);
    if (found.empty()) unknown.push_back(name);
    selection.positions.insert(selection.positions.end(), found.begin(), found.end());
  }
  // A name asked for twice adds its positions twice; unique drops only neighbouring repeats, so
  // the sort must come first.
  std::sort(selection.positions.begin(), selection.positions.end());
  selection.positions.erase(std::unique(selection.positions.begin(), selection.positions.end()),
                            selection.positions.end());
  selection.note = CheckUnknownNames(unknown, names.size(), source, what);
  return selection;
}

// Inverts `order`, then looks each position up. `order` must hold each of 1 to n once, and
// positions must be below n, as both are used as indices unchecked. Order {3, 1, 2} gives slot_of
// {1, 2, 0}, so positions {0, 2} become slots {0, 1} once sorted.
std::vector<int> SlotsOfPositions(const std::vector<int>& positions,
                                  const std::vector<int>& order) {
  std::vector<int> slot_of(order.size(), 0);
  for (std::size_t slot = 0; slot < order.size(); ++slot) {
    slot_of[static_cast<std::size_t>(order[slot] - 1)] = static_cast<int>(slot);
  }
  std::vector<int> slots;
  slots.reserve(positions.size());
  for (const int position : positions) slots.push_back(slot_of[static_cast<std::size_t>(position)]);
  std::sort(slots.begin(), slots.end());
  return slots;
}

// Example: anchors 10, 11, 30 with extent 4 in [0, 40]. Less i * 4 they are 10, 7, 22; the first
// two decrease and pool to 8.5, so the labels go to 8.5, 12.5 and 30.
LabelLayout PlaceLabels(const std::vector<double>& anchors, double extent, double start,
                        double end) {
  LabelLayout layout{{}, extent, true};
  const std::size_t n = anchors.size();
  if (n == 0) return layout;
  const double length = end - start;
  // With `end` at or before `start` the spacing is 0 and the clamp below puts each label at
  // `start`.
  if (!(length > 0)) {
    layout.spacing = 0;
    layout.fits = false;
  } else if (static_cast<double>(n) * extent > length) {
    // Ten labels of extent 12 on a length of 100 get 10 each.
    layout.spacing = length / static_cast<double>(n);
    layout.fits = false;
  }
  const double h = layout.spacing;
  // Labels i and i + 1 may not overlap: p[i + 1] >= p[i] + h, so
  // q[i] = p[i] - i * h must not decrease. Pool adjacent violators gives
  // the non-decreasing q nearest to anchor[i] - i * h.
  struct Block {
    // Sum and count are kept rather than the mean, so that merging two blocks is two additions.
    double sum;
    std::size_t count;
    double mean() const { return sum / static_cast<double>(count); }
  };
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < n; ++i) {
    blocks.push_back({anchors[i] - static_cast<double>(i) * h, 1});
    // Merging lowers the mean of the earlier block, which may now fall below the block before it,
    // so the test repeats.
    while (blocks.size() > 1 && blocks[blocks.size() - 2].mean() > blocks.back().mean()) {
      blocks[blocks.size() - 2].sum += blocks.back().sum;
      blocks[blocks.size() - 2].count += blocks.back().count;
      blocks.pop_back();
    }
  }
  // The first label's top stays at `start`, the last one's bottom at `end`.
  const double lowest = start + h / 2;
  // Packed labels fill the axis and both bounds coincide; max keeps rounding from putting
  // `highest` under `lowest`, which std::clamp forbids.
  const double highest = std::max(lowest, end - h / 2 - static_cast<double>(n - 1) * h);
  std::size_t i = 0;
  for (const Block& block : blocks) {
    // Clamping keeps the blocks in non-decreasing order, so labels stay at least h apart.
    const double q = std::clamp(block.mean(), lowest, highest);
    // `i` runs on across blocks, giving each label its own anchor and offset.
    for (std::size_t k = 0; k < block.count; ++k, ++i) {
      const double position = q + static_cast<double>(i) * h;
      // The leader test uses the extent asked for, not the packed spacing: at extent 12, a move
      // over 1.2.
      layout.labels.push_back(
          {anchors[i], position, std::fabs(position - anchors[i]) > extent / 10});
    }
  }
  return layout;
}

}  // namespace heatclust::cli
