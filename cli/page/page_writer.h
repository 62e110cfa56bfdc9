// SPDX-License-Identifier: MIT
// The clustered heat map as one self-contained HTML page: the page's own
// style and script, compiled into the tool, with the data embedded. It
// opens offline in any current browser.
#ifndef HEATCLUST_CLI_PAGE_PAGE_WRITER_H_
#define HEATCLUST_CLI_PAGE_PAGE_WRITER_H_

#include <ostream>
#include <string>

#include "cli/page/page_input.h"

namespace heatclust::cli {

// Encoded on at most `threads` threads; the same bytes for every count.
void WriteHtmlPage(const PageInput& input, int threads, std::ostream& out);

// The page's description of the data, without the values: JSON whose every
// '<' is escaped, so that no text inside it can end the script element
// holding it.
std::string PageDataJson(const PageInput& input, int threads = 1);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PAGE_PAGE_WRITER_H_
