// SPDX-License-Identifier: MIT
// Labels on the page that link to a page of their own: a URL template per
// side in which every {label} stands for the label, percent-encoded by the
// page.
#ifndef HEATCLUST_CLI_VIEW_LABEL_LINKS_H_
#define HEATCLUST_CLI_VIEW_LABEL_LINKS_H_

#include <string>
#include <string_view>

namespace heatclust::cli {

struct LabelLinks {
  std::string rows;  // empty: the row labels link nowhere
  std::string cols;
};

inline constexpr std::string_view kLabelMarker = "{label}";

// Why `link` cannot be a label link template, or "" when it can: only an
// http or https URL that names a host, holds {label}, and has nothing a
// URL cannot hold unencoded (blanks, control characters, quotes, angle
// brackets), so that a template can open a web page and nothing else.
std::string LinkTemplateProblem(std::string_view link);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_LABEL_LINKS_H_
