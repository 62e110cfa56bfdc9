// SPDX-License-Identifier: MIT
// The groups of a split dimension, read from its annotation track.
#ifndef HEATCLUST_CLI_VIEW_SPLIT_GROUPS_H_
#define HEATCLUST_CLI_VIEW_SPLIT_GROUPS_H_

#include <string>
#include <vector>

#include "cli/clustering/split_request.h"
#include "cli/view/annotations.h"

namespace heatclust::cli {

// Fills `split`'s groups, in its order and then as they first appear in
// its track, and each item's group. Throws InputError when the dimension's
// annotations (`rows`: the rows') lack the track, an item (named by
// `names`) has no value in it, or the order names a group that does not
// exist or one twice. Does nothing when no split is asked for.
void SettleSplit(SplitRequest& split, const Annotations& annotations,
                 const std::vector<std::string>& names, bool rows);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_SPLIT_GROUPS_H_
