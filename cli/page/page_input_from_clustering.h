// SPDX-License-Identifier: MIT
// The page's input from the heat map's view.
#ifndef HEATCLUST_CLI_PAGE_PAGE_INPUT_FROM_CLUSTERING_H_
#define HEATCLUST_CLI_PAGE_PAGE_INPUT_FROM_CLUSTERING_H_

#include "cli/page/page_input.h"
#include "cli/view/heat_map_view.h"

namespace heatclust::cli {

// The page's input from the view the pictures are drawn from: its colour
// scale as stops the page interpolates linearly in value; its branch colours and layout.
PageInput PageInputFromView(const HeatMapView& view);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PAGE_PAGE_INPUT_FROM_CLUSTERING_H_
