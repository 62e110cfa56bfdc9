// SPDX-License-Identifier: MIT
// The one place the picture's requests are read from the options: the
// title, the layout and the branch colours, in the view's own terms.
#ifndef HEATCLUST_CLI_APP_VIEW_REQUESTS_H_
#define HEATCLUST_CLI_APP_VIEW_REQUESTS_H_

#include <string>

#include "cli/extras.h"
#include "cli/options.h"
#include "cli/picture/layout_requests.h"
#include "cli/table.h"
#include "cli/view/branch_colours.h"

namespace heatclust::cli {

struct ViewRequests {
  std::string title;
  LayoutRequests layout;
  BranchColouring branches;
};

// Throws InputError when --branch-colors names a track that neither
// annotation file has, or a numeric one.
ViewRequests ViewRequestsFrom(const Options& options, const Table& table,
                              const PictureExtras& extras);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_APP_VIEW_REQUESTS_H_
