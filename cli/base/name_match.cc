// SPDX-License-Identifier: MIT
#include "cli/base/name_match.h"

#include "cli/base/input_error.h"
#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

// Maps labels to the positions that carry them, and turns names that found no position into a note
// or an InputError. CheckUnknownNames does no lookup itself: it goes by the failed names and the
// total it is handed, and both outcomes list the names through NameList.
constexpr std::size_t kNamesShown = 10;

std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
    list += (i == 0 ? "" : ", ") + Quoted(names[i]);
  }
  if (names.size() > kNamesShown) {
    list += " and " + std::to_string(names.size() - kNamesShown) + " more";
  }
  return list;
}

}  // namespace

LabelIndex::LabelIndex(const std::vector<std::string>& labels) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Positions are added in ascending order, so the labels a, b, a give a the positions 0 and 2.
    positions_[labels[i]].push_back(static_cast<int>(i));
  }
}

const std::vector<int>& LabelIndex::Find(const std::string& name) const {
  // A miss needs an object that outlives the call, since a reference is returned.
  static const std::vector<int> kNone;
  const auto found = positions_.find(name);
  return found == positions_.end() ? kNone : found->second;
}

std::string CheckUnknownNames(const std::vector<std::string>& unknown, std::size_t given,
                              const std::string& source, const std::string& what) {
  // Tested first, because with no names given at all 0 >= 0 would throw below.
  if (unknown.empty()) return "";
  const std::string count = std::to_string(unknown.size()) + " of " + std::to_string(given);
  if (unknown.size() >= given) {
    throw InputError(source + ": none of its " + std::to_string(given) + " names is one of the " +
                     what + " of the matrix: " + NameList(unknown));
  }
  return source + ": " + count + " names match no " + what.substr(0, what.size() - 1) +
         " of the matrix: " + NameList(unknown);
}

}  // namespace heatclust::cli
