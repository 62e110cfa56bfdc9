// SPDX-License-Identifier: MIT
// The page's input from the tool's clustering of a table.
#ifndef HEATCLUST_CLI_PAGE_PAGE_INPUT_FROM_CLUSTERING_H_
#define HEATCLUST_CLI_PAGE_PAGE_INPUT_FROM_CLUSTERING_H_

#include <string>
#include <vector>

#include "cli/clustering.h"
#include "cli/extras.h"
#include "cli/options.h"
#include "cli/page/page_input.h"
#include "cli/picture/layout_requests.h"
#include "cli/table.h"
#include "cli/view/branch_colours.h"

namespace heatclust::cli {

// The colour scale is the picture's (`extras`' colour map and scale), as
// stops the page interpolates linearly in value; the branch colours and the
// layout are the pictures' too.
PageInput PageInputFromClustering(const Table& table, const Clustering& clustering,
                                  const Options& options, const PictureExtras& extras,
                                  const std::string& title, const std::vector<std::string>& notes,
                                  const BranchColouring& branches, const LayoutRequests& layout);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PAGE_PAGE_INPUT_FROM_CLUSTERING_H_
