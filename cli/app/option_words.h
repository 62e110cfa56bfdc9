// SPDX-License-Identifier: MIT
// The command line's words for what the layers below it name by Asked:
// each option's long name, recorded as the option table declares it.
#ifndef HEATCLUST_CLI_APP_OPTION_WORDS_H_
#define HEATCLUST_CLI_APP_OPTION_WORDS_H_

#include <string>
#include <string_view>

#include "cli/base/asked.h"

namespace heatclust::cli {

// Records `name` ("--row-k") as the words for `what`.
void NameAsked(Asked what, const std::string& name);

// `message` with each placeholder of Named() replaced by its option's name.
std::string Worded(std::string_view message);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_APP_OPTION_WORDS_H_
