// SPDX-License-Identifier: MIT
#include "cli/view/label_links.h"

#include <cctype>
#include <string>

namespace heatclust::cli {
namespace {

// Checks a link template in steps, scheme, host, {label}, then single characters, and reports the
// first problem found. The scheme matches in either case, but only the link is lowered, so
// `scheme` must be passed in lower case.
bool StartsWithScheme(std::string_view link, std::string_view scheme) {
  if (link.size() < scheme.size()) return false;
  for (std::size_t k = 0; k < scheme.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(link[k])) != scheme[k]) return false;
  }
  return true;
}

}  // namespace

std::string LinkTemplateProblem(std::string_view link) {
  std::size_t rest = 0;
  if (StartsWithScheme(link, "https://")) {
    rest = 8;
  } else if (StartsWithScheme(link, "http://")) {
    rest = 7;
  } else {
    return "takes an http:// or https:// URL only";
  }
  if (rest == link.size() || link[rest] == '/' ||
      link.compare(rest, kLabelMarker.size(), kLabelMarker) == 0) {
    return "needs a host after " + std::string(link.substr(0, rest));
  }
  if (link.find(kLabelMarker) == std::string_view::npos) {
    return "needs {label} where the label goes";
  }
  for (std::size_t k = 0; k < link.size(); ++k) {
    if (link.compare(k, kLabelMarker.size(), kLabelMarker) == 0) {
      // Moves to the marker's closing brace and the loop's ++k steps past it, so the braces of
      // {label} never reach the test below.
      k += kLabelMarker.size() - 1;
      continue;
    }
    const auto c = static_cast<unsigned char>(link[k]);
    if (c <= ' ' || c == 0x7f ||
        std::string_view("\"'<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos) {
      return "cannot hold blanks, control characters, quotes, angle brackets or braces other "
             "than {label}; percent-encode them";
    }
  }
  return "";
}

}  // namespace heatclust::cli
