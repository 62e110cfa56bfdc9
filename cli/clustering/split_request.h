// SPDX-License-Identifier: MIT
// A dimension split into groups by an annotation track: each group
// clustered on its own and drawn as its own block.
#ifndef HEATCLUST_CLI_CLUSTERING_SPLIT_REQUEST_H_
#define HEATCLUST_CLI_CLUSTERING_SPLIT_REQUEST_H_

#include <string>
#include <vector>

namespace heatclust::cli {

struct SplitRequest {
  std::string track;               // the annotation track that names the groups; "" for none
  std::vector<std::string> order;  // the groups' order as asked; the rest follow as they appear
  // Settled once the track is read (SettleSplit, cli/view/split_groups.h):
  std::vector<std::string> groups;  // the groups' values, in the blocks' order
  std::vector<int> group_of;        // per item (0-based position): its group's index in `groups`

  bool asked() const { return !track.empty(); }
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_CLUSTERING_SPLIT_REQUEST_H_
