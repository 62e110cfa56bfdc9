// SPDX-License-Identifier: MIT
// The page's HTML, CSS and JavaScript sources (cli/page/assets/), compiled
// into the tool by the build.
#ifndef HEATCLUST_CLI_PAGE_PAGE_ASSETS_H_
#define HEATCLUST_CLI_PAGE_PAGE_ASSETS_H_

namespace heatclust::cli {

extern const char kPageHtml[];
extern const char kPageCss[];
// The script in the order the page runs it: values, trees, axis, drawing,
// layers, page, interaction (the last one starts the page).
extern const char kValuesJs[];
extern const char kTreesJs[];
extern const char kAxisJs[];
extern const char kDrawingJs[];
extern const char kLayersJs[];
extern const char kPageJs[];
extern const char kInteractionJs[];

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PAGE_PAGE_ASSETS_H_
