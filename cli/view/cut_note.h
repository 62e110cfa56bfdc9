// SPDX-License-Identifier: MIT
// The note that says where a tree was cut, under the pictures and on the
// page (which rewrites it, by the same rule, when a user cuts again).
#ifndef HEATCLUST_CLI_VIEW_CUT_NOTE_H_
#define HEATCLUST_CLI_VIEW_CUT_NOTE_H_

#include <string>

#include "cli/clustering/clustering.h"

namespace heatclust::cli {

// "rows cut at height 2.47744: 4 clusters", with the reason when fewer
// clusters than asked for came out.
std::string CutNote(const char* what, const Hierarchy& h);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_CUT_NOTE_H_
