// SPDX-License-Identifier: MIT
#include "cli/app/option_words.h"

#include <array>
#include <cstddef>

namespace heatclust::cli {
namespace {

// One table shared by NameAsked and Worded, built on first use; an entry stays empty until
// NameAsked fills it, and a later call for the same Asked overwrites it.
std::array<std::string, static_cast<std::size_t>(Asked::kCount)>& Names() {
  static std::array<std::string, static_cast<std::size_t>(Asked::kCount)> names;
  return names;
}

}  // namespace

void NameAsked(Asked what, const std::string& name) {
  Names()[static_cast<std::size_t>(what)] = name;
}

std::string Worded(std::string_view message) {
  std::string worded;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t start = message.find(kAskedMark, at);
    const std::size_t end =
        start == std::string_view::npos ? start : message.find(kAskedMark, start + 1);
    // An opening mark without a closing one is no placeholder: the loop stops and the tail, mark
    // included, is copied unchanged below.
    if (end == std::string_view::npos) break;
    worded.append(message.substr(at, start - at));
    std::size_t what = 0;
    for (std::size_t k = start + 1; k < end; ++k) {
      const bool digit = message[k] >= '0' && message[k] <= '9';
      // Digits build up in decimal, so "12" gives 1, then 1 * 10 + 2 = 12; anything else sets an
      // index one past the table, which the lookup turns into "?".
      what = digit ? what * 10 + static_cast<std::size_t>(message[k] - '0') : Names().size();
      if (!digit) break;
    }
    // An option the table does not name keeps a readable placeholder.
    const auto& names = Names();
    worded += what < names.size() && !names[what].empty() ? names[what] : std::string("?");
    // Resumes past the closing mark, so that it is not taken as the next opening one.
    at = end + 1;
  }
  worded.append(message.substr(at));
  return worded;
}

}  // namespace heatclust::cli
