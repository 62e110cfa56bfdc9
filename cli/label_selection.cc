/*
 * Turns the names given for labels into positions and drawing slots, and fits label texts into the
 * room a picture has. Names come from a comma list or a file, are looked up as sorted, distinct
 * positions, and can then be mapped through a leaf order to slots. Placing and shortening work
 * apart from that path: one moves labels off their anchors where they would overlap, the other
 * cuts long texts and then reworks cuts that made different labels look alike. The functions share
 * no state, and a name list that cannot be read or holds no name ends in an InputError.
 */
#include "cli/label_selection.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "cli/input_error.h"
#include "cli/name_match.h"

namespace heatclust::cli {
namespace {

// U+2026 in UTF-8: three bytes but one code point, so it takes one of the characters a shortened
// label may have.
const char kEllipsis[] = "\xE2\x80\xA6";

// A name is a whole line, so it may hold commas and keeps its spaces.
std::vector<std::string> ReadNameLines(std::istream& in, const std::string& option,
                                       const std::string& path) {
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  // The loop ends alike at the end of the file and at a read error. Testing bad() before the empty
  // list keeps a failed read from being reported as a file without names.
  if (in.bad()) throw InputError(option + ": cannot read " + path);
  if (names.empty()) throw InputError(option + ": " + path + " holds no name");
  return names;
}

// UTF-8 continuation bytes have the form 10xxxxxx, so the two top bits alone tell them from a
// starting byte.
bool StartsCodePoint(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Byte offsets where each code point of `text` starts, and the size at the end.
std::vector<std::size_t> CodePointStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Offset 0 is kept even when the text begins with a stray continuation byte, so no leading
    // bytes are lost. A text of k code points gives k + 1 offsets: "aé" gives 0, 1, 3.
    if (StartsCodePoint(text[i]) || i == 0) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

std::string Head(const std::string& text, const std::vector<std::size_t>& starts, int chars) {
  return text.substr(0, starts[static_cast<std::size_t>(chars)]);
}

// The last entry of `starts` is the size, so 0 characters give an empty tail. Here as in Head,
// `chars` must not exceed the number of code points.
std::string Tail(const std::string& text, const std::vector<std::size_t>& starts, int chars) {
  return text.substr(starts[starts.size() - 1 - static_cast<std::size_t>(chars)]);
}

// Indices of `labels` grouped by their shortened text, for groups holding
// more than one different label.
std::vector<std::vector<std::size_t>> Collisions(const std::vector<std::string>& labels,
                                                 const std::vector<std::string>& shortened) {
  std::map<std::string, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < labels.size(); ++i) groups[shortened[i]].push_back(i);
  std::vector<std::vector<std::size_t>> collisions;
  for (auto& [text, members] : groups) {
    std::set<std::string> originals;
    for (const std::size_t i : members) originals.insert(labels[i]);
    // Equal labels may share a shortened text. Once two different ones do, the whole group is
    // returned, duplicates included.
    if (originals.size() > 1) collisions.push_back(members);
  }
  return collisions;
}

}  // namespace

std::vector<std::string> ParseNameList(const std::string& option, const std::string& value) {
  if (!value.empty() && value[0] == '@') {
    const std::string path = value.substr(1);
    if (path == "-") return ReadNameLines(std::cin, option, "standard input");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError(option + ": cannot open " + path + ": " + std::strerror(errno));
    return ReadNameLines(in, option, path);
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    // Without a further comma the count is npos - start, which is more than what is left, so
    // substr takes the rest.
    const std::string name = value.substr(start, comma - start);
    // A trailing comma leaves `start` at the end of `value`, where substr gives an empty name;
    // "a," thus fails as "a,,b" and an empty value do.
    if (name.empty()) {
      throw InputError(option + " '" + value +
                       "': an empty name (names with a comma go in a file: " + option + " @FILE)");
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
  // One name may find several labels and two names the same one, so the positions are sorted and
  // made distinct; the order of `names` is lost.
  std::sort(selection.positions.begin(), selection.positions.end());
  selection.positions.erase(std::unique(selection.positions.begin(), selection.positions.end()),
                            selection.positions.end());
  selection.note = CheckUnknownNames(unknown, names.size(), source, what);
  return selection;
}

// Positions are 0-based but `order` holds 1-based numbers, each of 1..n once. With order {3, 1,
// 2}, positions {0, 2} lie in slots 1 and 0 and come back sorted as {0, 1}, so the result does not
// run parallel to `positions`.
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

// With anchors 10 and 12, extent 6 and a span of 0 to 100, the shifted values are 10 and 12 - 6 =
// 6. They pool to 8, so the labels go to 8 and 14, exactly 6 apart and as near to their anchors as
// that allows.
LabelLayout PlaceLabels(const std::vector<double>& anchors, double extent, double start,
                        double end) {
  LabelLayout layout{{}, extent, true};
  const std::size_t n = anchors.size();
  if (n == 0) return layout;
  const double length = end - start;
  if (!(length > 0)) {
    layout.spacing = 0;
    layout.fits = false;
  } else if (static_cast<double>(n) * extent > length) {
    // Five labels of extent 30 on a span of 100 get a spacing of 20; both bounds below become 10,
    // and the labels sit at 10, 30, 50, 70 and 90 whatever their anchors.
    layout.spacing = length / static_cast<double>(n);
    layout.fits = false;
  }
  const double h = layout.spacing;
  // Labels i and i + 1 may not overlap: p[i + 1] >= p[i] + h, so
  // q[i] = p[i] - i * h must not decrease. Pool adjacent violators gives
  // the non-decreasing q nearest to anchor[i] - i * h.
  struct Block {
    double sum;
    std::size_t count;
    double mean() const { return sum / static_cast<double>(count); }
  };
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < n; ++i) {
    blocks.push_back({anchors[i] - static_cast<double>(i) * h, 1});
    // Pooling lowers the mean of the last block, which may then fall below the block before it, so
    // the test repeats backwards.
    while (blocks.size() > 1 && blocks[blocks.size() - 2].mean() > blocks.back().mean()) {
      blocks[blocks.size() - 2].sum += blocks.back().sum;
      blocks[blocks.size() - 2].count += blocks.back().count;
      blocks.pop_back();
    }
  }
  // The first label's top stays at `start`, the last one's bottom at `end`.
  const double lowest = start + h / 2;
  // When the labels fill the span the two bounds differ only by rounding; the max keeps the upper
  // one from falling below the lower, which std::clamp requires.
  const double highest = std::max(lowest, end - h / 2 - static_cast<double>(n - 1) * h);
  std::size_t i = 0;
  for (const Block& block : blocks) {
    // Clamping keeps the block values non-decreasing, so the spacing between labels survives it.
    const double q = std::clamp(block.mean(), lowest, highest);
    for (std::size_t k = 0; k < block.count; ++k, ++i) {
      const double position = q + static_cast<double>(i) * h;
      // The flag marks a label that moved by more than a tenth of its full extent, even where the
      // spacing was squeezed.
      layout.labels.push_back(
          {anchors[i], position, std::fabs(position - anchors[i]) > extent / 10});
    }
  }
  return layout;
}

// Lengths count code points. With max_chars 8, "sample_alpha_1" and "sample_alpha_2" both first
// become "sample_…"; the second pass keeps 4 characters in front and 3 behind, giving "samp…a_1"
// and "samp…a_2". Only labels that still clash are numbered.
std::vector<std::string> ShortenDistinct(const std::vector<std::string>& labels, int max_chars) {
  max_chars = std::max(max_chars, 1);
  std::vector<std::string> shortened(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const auto starts = CodePointStarts(labels[i]);
    const int chars = static_cast<int>(starts.size()) - 1;
    shortened[i] =
        chars <= max_chars ? labels[i] : Head(labels[i], starts, max_chars - 1) + kEllipsis;
  }
  for (const auto& group : Collisions(labels, shortened)) {
    const int head = max_chars / 2;
    const int tail = max_chars - 1 - head;
    for (const std::size_t i : group) {
      const auto starts = CodePointStarts(labels[i]);
      // A label that fits stays whole; the cut ones that clash with it change instead.
      if (static_cast<int>(starts.size()) - 1 <= max_chars) continue;
      shortened[i] = Head(labels[i], starts, head) + kEllipsis + Tail(labels[i], starts, tail);
    }
  }
  // Collisions are sought afresh over all labels, since the cuts in the middle can clash with
  // texts outside their old group.
  for (const auto& group : Collisions(labels, shortened)) {
    std::vector<std::string> originals;
    for (const std::size_t i : group) originals.push_back(labels[i]);
    std::sort(originals.begin(), originals.end());
    originals.erase(std::unique(originals.begin(), originals.end()), originals.end());
    for (const std::size_t i : group) {
      // Ranking among the sorted distinct originals gives equal labels the same number and makes
      // it independent of the input order.
      const auto rank =
          std::lower_bound(originals.begin(), originals.end(), labels[i]) - originals.begin();
      const std::string number = "#" + std::to_string(rank + 1);
      const auto starts = CodePointStarts(labels[i]);
      const int chars = static_cast<int>(starts.size()) - 1;
      // At least one character stays in front of the number, even past max_chars: with 3 and "#1",
      // 3 - 1 - 2 = 0 becomes 1, for four characters in all. An empty label never shares its text
      // with a different one, so `chars` is at least 1 here.
      const int head = std::clamp(max_chars - 1 - static_cast<int>(number.size()), 1, chars);
      shortened[i] = Head(labels[i], starts, head) + kEllipsis + number;
    }
  }
  return shortened;
}

}  // namespace heatclust::cli
