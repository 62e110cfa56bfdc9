// SPDX-License-Identifier: MIT
#include "cli/view/split_groups.h"

#include <algorithm>
#include <cstddef>

#include "cli/base/asked.h"
#include "cli/base/input_error.h"
#include "cli/base/printable.h"

namespace heatclust::cli {

// Sorts the items of a split dimension into numbered groups. It finds the requested track,
// collects its distinct values as they appear, checks the user's order against them, and puts the
// ordered groups before the rest. group_of then holds each item's index into groups.
void SettleSplit(SplitRequest& split, const Annotations& annotations,
                 const std::vector<std::string>& names, bool rows) {
  if (!split.asked()) return;
  const std::string option = Named(rows ? Asked::kRowSplit : Asked::kColSplit);
  const std::string files = Named(rows ? Asked::kRowAnnotations : Asked::kColAnnotations);
  const AnnotationTrack* track = nullptr;
  // The loop runs to the end, so of two tracks with one name the later is used.
  for (const AnnotationTrack& t : annotations.tracks) {
    if (t.name == split.track) track = &t;
  }
  if (track == nullptr) {
    throw InputError(option + " " + Quoted(split.track) + ": no such track in " + files);
  }
  std::vector<std::string> natural;
  // Item k of the track is names[k], so both must list the items in the same order.
  for (std::size_t k = 0; k < track->text.size(); ++k) {
    const std::string& value = track->text[k];
    if (value.empty()) {
      throw InputError(option + " " + Quoted(split.track) + ": the " + (rows ? "row " : "column ") +
                       Quoted(names[k]) + " has no value in that track; every " +
                       (rows ? "row" : "column") + " needs a group");
    }
    if (std::find(natural.begin(), natural.end(), value) == natural.end()) {
      natural.push_back(value);
    }
  }
  const std::string order_option = Named(rows ? Asked::kRowSplitOrder : Asked::kColSplitOrder);
  split.groups.clear();
  for (const std::string& value : split.order) {
    if (std::find(natural.begin(), natural.end(), value) == natural.end()) {
      throw InputError(order_option + ": no group " + Quoted(value) + " in the track " +
                       Quoted(split.track));
    }
    if (std::find(split.groups.begin(), split.groups.end(), value) != split.groups.end()) {
      throw InputError(order_option + ": the group " + Quoted(value) + " given twice");
    }
    split.groups.push_back(value);
  }
  // With track values b, a, b, c and the order {c}, groups becomes {c, b, a} and group_of {1, 2,
  // 1, 0}.
  for (const std::string& value : natural) {
    if (std::find(split.groups.begin(), split.groups.end(), value) == split.groups.end()) {
      split.groups.push_back(value);
    }
  }
  split.group_of.clear();
  // Each value was collected into natural and so is in groups: the search succeeds and the index
  // stays below groups.size().
  for (const std::string& value : track->text) {
    split.group_of.push_back(static_cast<int>(
        std::find(split.groups.begin(), split.groups.end(), value) - split.groups.begin()));
  }
}

}  // namespace heatclust::cli
