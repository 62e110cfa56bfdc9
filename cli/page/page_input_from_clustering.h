// SPDX-License-Identifier: MIT
// The page's input from the tool's clustering of a table.
#ifndef HEATCLUST_CLI_PAGE_PAGE_INPUT_FROM_CLUSTERING_H_
#define HEATCLUST_CLI_PAGE_PAGE_INPUT_FROM_CLUSTERING_H_

#include <string>
#include <vector>

#include "cli/app/options.h"
#include "cli/base/table.h"
#include "cli/clustering/clustering.h"
#include "cli/page/page_input.h"
#include "cli/view/extras.h"

namespace heatclust::cli {

// The colour scale is the picture's (`extras`' colour map and scale), as
// stops the page interpolates linearly in value.
PageInput PageInputFromClustering(const Table& table, const Clustering& clustering,
                                  const Options& options, const PictureExtras& extras,
                                  const std::string& title, const std::vector<std::string>& notes);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PAGE_PAGE_INPUT_FROM_CLUSTERING_H_
