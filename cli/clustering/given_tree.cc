// SPDX-License-Identifier: MIT
#include "cli/clustering/given_tree.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "cli/base/input_error.h"
#include "cli/base/name_match.h"
#include "cli/base/printable.h"
#include "cli/input/input_file.h"
#include "cli/input/tree_file.h"

namespace heatclust::cli {
namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// Repeats read(2) until it returns 0 for the end of input, so pipes and short reads work as well
// as plain files.
std::string WholeFile(const InputFile& file) {
  std::string text;
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = read(file.descriptor(), buffer, sizeof buffer);
    // A signal that arrives before any data makes read fail with EINTR; that is not an error of
    // the file, so the read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      throw InputError("cannot read " + Printable(file.name()) + ": " + std::strerror(errno));
    }
    if (got == 0) return text;
    // Tested before the append, so the text in memory never grows past the limit, whatever the
    // input's real length.
    if (text.size() + static_cast<std::size_t>(got) > kLongestTreeText) {
      throw InputError(Printable(file.name()) + ": a tree file longer than 256 MiB");
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// A whole number of the JSON that fits an int; anything else is refused
// before a conversion could overflow.
int WholeNumber(const nlohmann::json& value, const std::string& name, const char* what) {
  // The unsigned case comes first because the library calls an unsigned value an integer too, and
  // one beyond the int64 range would change its value when read as signed. So 3000000000 is
  // compared as unsigned and refused, -3 as signed and accepted, and 2.0, stored as floating
  // point, is refused.
  const bool fits =
      value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t{INT_MAX}
      : value.is_number_integer()
          ? value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX
          : false;
  if (!fits) {
    throw InputError(Printable(name) + ": not the JSON of a tree: " + what +
                     " must be whole numbers, not " + Printable(value.dump()));
  }
  return static_cast<int>(value.get<std::int64_t>());
}

// The tree of the tool's JSON: one dimension's part of a whole document,
// or one tree on its own.
TreeFile TreeFromJson(const std::string& text, const std::string& name, bool rows) {
  using json = nlohmann::json;
  try {
    const json document = json::parse(text);
    const char* key = rows ? "row_tree" : "column_tree";
    // A document without this dimension's key is itself taken as the tree; if it is something
    // else, the lookup of "labels" below throws and is reported by the catch.
    const json& tree = document.contains(key) ? document.at(key) : document;
    TreeFile result;
    result.labels = tree.at("labels").get<std::vector<std::string>>();
    // JSON labels are exact: with plain at 0, MatchLeaves does not try blanks in place of their
    // underscores.
    result.plain.assign(result.labels.size(), 0);
    for (const json& merge : tree.at("merge")) {
      if (!merge.is_array() || merge.size() != 2) {
        throw InputError(Printable(name) + ": not the JSON of a tree: each merge is two members");
      }
      result.first.push_back(WholeNumber(merge[0], name, "members"));
      result.second.push_back(WholeNumber(merge[1], name, "members"));
    }
    result.height = tree.at("height").get<std::vector<double>>();
    for (const json& leaf : tree.at("order")) {
      result.order.push_back(WholeNumber(leaf, name, "the order's leaves"));
    }
    CheckTreeFile(result, name);
    return result;
  } catch (const json::exception& error) {
    // Malformed text, an absent key and a value of the wrong type all arrive here, since the
    // library derives its parse, lookup and type errors from json::exception.
    throw InputError(Printable(name) + ": not the JSON of a tree (labels, merge, height, order): " +
                     Printable(error.what()));
  }
}

std::string Blanked(std::string label) {
  std::replace(label.begin(), label.end(), '_', ' ');
  return label;
}

// Each leaf's position among `names` (0-based).
std::vector<int> MatchLeaves(const TreeFile& tree, const std::vector<std::string>& names,
                             const std::string& name, const char* what) {
  const std::string where = Printable(name) + ": ";
  const LabelIndex index(names);
  std::vector<int> position(tree.labels.size(), -1);
  std::vector<char> taken(names.size(), 0);
  for (std::size_t j = 0; j < tree.labels.size(); ++j) {
    const std::string& label = tree.labels[j];
    const std::vector<int>* found = &index.Find(label);
    // The label as written goes first, so a_b matches an input name a_b if there is one and "a b"
    // only otherwise.
    if (found->empty() && tree.plain[j]) found = &index.Find(Blanked(label));
    if (found->empty()) {
      throw InputError(where + "the tree's leaf " + Quoted(label) + " is none of the " + what +
                       " of the input");
    }
    // A repeated input name is an error only once a leaf carries it, as there is no telling which
    // item is meant.
    if (found->size() > 1) {
      throw InputError(where + "the input's " + what + " repeat the name " + Quoted(label) +
                       ", so the tree's leaves cannot be matched to them");
    }
    const int p = found->front();
    // Different labels can meet here as well: a plain a_b and a leaf written "a b" both find the
    // name "a b".
    if (taken[Index(p)]) {
      throw InputError(where + "two of the tree's leaves are " + Quoted(names[Index(p)]));
    }
    taken[Index(p)] = 1;
    position[j] = p;
  }
  if (tree.labels.size() != names.size()) {
    // Every leaf has taken a different name by now, so the tree cannot have more leaves than there
    // are names. Unequal counts thus mean that some name was not taken, and the search always
    // finds one to report.
    const auto missing = std::find(taken.begin(), taken.end(), 0) - taken.begin();
    throw InputError(where + "the tree has " + std::to_string(tree.labels.size()) +
                     " leaves and the input " + std::to_string(names.size()) + " " + what + " (" +
                     Quoted(names[static_cast<std::size_t>(missing)]) + " has no leaf)");
  }
  return position;
}

}  // namespace

void ReadGivenTree(Hierarchy& h, const std::string& path, const std::vector<std::string>& names,
                   bool rows) {
  const InputFile file(path);
  const std::string text = WholeFile(file);
  const auto start = text.find_first_not_of(" \t\r\n");
  // The first character that is not blank decides the format: a brace means JSON, anything else,
  // blank text included, goes to the Newick parser.
  const bool json = start != std::string::npos && text[start] == '{';
  const TreeFile tree =
      json ? TreeFromJson(text, file.name(), rows) : ParseNewick(text, file.name(), names.size());
  const std::vector<int> position =
      MatchLeaves(tree, names, file.name(), rows ? "rows" : "columns");
  // Leaf j of the file becomes the input's leaf at position[j - 1].
  const auto renumbered = [&](int member) {
    // A negative member -k is leaf k and a positive one an earlier merge. Merges keep their
    // places, so only leaves change: with position[1] = 4, member -2 becomes -5.
    return member < 0 ? -(position[Index(-member - 1)] + 1) : member;
  };
  // Only merges, heights and order are replaced here; the cluster limits, membership and count in
  // `h` stay as they were.
  h.first.clear();
  h.second.clear();
  for (std::size_t t = 0; t < tree.first.size(); ++t) {
    int a = renumbered(tree.first[t]);
    int b = renumbered(tree.second[t]);
    // Done on the new numbers, which may compare the other way round from the file's: -1 and -2
    // can become -5 and -3.
    OrderMembers(a, b);
    h.first.push_back(a);
    h.second.push_back(b);
  }
  h.height = tree.height;
  h.order.clear();
  // From the file's 1-based leaf to a 0-based position and back to a 1-based leaf of the input:
  // with position[1] = 4, leaf 2 becomes 5.
  for (const int leaf : tree.order) h.order.push_back(position[Index(leaf - 1)] + 1);
}

}  // namespace heatclust::cli
