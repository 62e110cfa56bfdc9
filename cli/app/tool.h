// SPDX-License-Identifier: MIT
// The whole run of the command-line tool: options, input, clustering,
// outputs. Its programs (heatclust, and heatclust-mpi in a distributed
// build) differ only in how a dimension is clustered on its own
// (own_dimension.h).
#ifndef HEATCLUST_CLI_APP_TOOL_H_
#define HEATCLUST_CLI_APP_TOOL_H_

namespace heatclust::cli {

// Runs the tool on its command line; returns the exit code, with every
// failure reported on standard error.
int RunTool(int argc, const char* const* argv);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_APP_TOOL_H_
