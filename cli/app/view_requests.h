// SPDX-License-Identifier: MIT
// The one place the picture's requests are read from the options: the
// title, the layout and the branch colours, in the view's own terms.
#ifndef HEATCLUST_CLI_APP_VIEW_REQUESTS_H_
#define HEATCLUST_CLI_APP_VIEW_REQUESTS_H_

#include <string>

#include "cli/clustering/split_request.h"
#include "cli/extras.h"
#include "cli/options.h"
#include "cli/picture/layout_requests.h"
#include "cli/table.h"
#include "cli/view/branch_colours.h"

namespace heatclust::cli {

// What the run asks of the view and, for splits, of the clustering.
struct ViewRequests {
  std::string title;
  LayoutRequests layout;
  BranchColouring branches;
  SplitRequest row_split, col_split;
};

// Throws InputError when --branch-colors names a track that neither
// annotation file has, or a numeric one; when a split names a track its
// dimension's annotations lack, leaves an item without a group, orders a
// group that does not exist or one twice, or comes with what needs the
// dimension's one tree (a tree or dissimilarities given, a tree export,
// --two-way, --no-row-tree).
ViewRequests ViewRequestsFrom(const Options& options, const Table& table,
                              const PictureExtras& extras);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_APP_VIEW_REQUESTS_H_
