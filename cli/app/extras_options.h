// SPDX-License-Identifier: MIT
// The options for what the picture shows beyond the clustered cells (colour
// maps, annotation tracks, chosen labels, gaps, numbers in cells) and for
// the tree exports.
#ifndef HEATCLUST_CLI_APP_EXTRAS_OPTIONS_H_
#define HEATCLUST_CLI_APP_EXTRAS_OPTIONS_H_

#include "cli/outputs/tree_export.h"
#include "cli/view/view_request.h"

namespace CLI {
class App;
}  // namespace CLI

namespace heatclust::cli {

// Declares the options on `app`, in groups of their own; each value is
// checked as it is parsed (unknown colour map, a limit that is not a finite
// number, a bad number format, ...), throwing InputError.
void AddExtrasOptions(CLI::App& app, ViewRequest& view, TreeExportRequest& tree_exports);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_APP_EXTRAS_OPTIONS_H_
