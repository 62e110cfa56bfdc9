// SPDX-License-Identifier: MIT
// The page's HTML, CSS and JavaScript sources (cli/page/assets/), compiled
// into the tool by the build.
#ifndef HEATCLUST_CLI_PAGE_PAGE_ASSETS_H_
#define HEATCLUST_CLI_PAGE_PAGE_ASSETS_H_

namespace heatclust::cli {

extern const char kPageHtml[];
extern const char kPageCss[];
// The page's modules joined into one script (see page.cmake).
extern const char kPageScript[];

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PAGE_PAGE_ASSETS_H_
