// SPDX-License-Identifier: MIT
// The tool's options, each declared once: its names, its help, its
// default, and how its value is checked and applied.
#ifndef HEATCLUST_CLI_APP_OPTION_TABLE_H_
#define HEATCLUST_CLI_APP_OPTION_TABLE_H_

#include <CLI/CLI.hpp>
#include <string>

#include "cli/app/options.h"

namespace heatclust::cli {

// Declares every option on `app`, applying their defaults to `options`;
// a value that cannot be taken throws InputError with a usage message.
void DeclareOptions(CLI::App& app, Options& options);

// `problem` followed by where to find the options.
std::string Usage(const std::string& problem);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_APP_OPTION_TABLE_H_
