// SPDX-License-Identifier: MIT
// The colours of the dendrograms' branches: each cluster below the cut in
// a colour of a named set, taken in cluster order (the library's rainbow
// as `rainbow`), or each branch in the colour its leaves share in an
// annotation track. Branches neither rule colours keep the library's
// uncoloured black.
#ifndef HEATCLUST_CLI_VIEW_BRANCH_COLOURS_H_
#define HEATCLUST_CLI_VIEW_BRANCH_COLOURS_H_

#include <optional>
#include <string>
#include <vector>

#include "cli/clustering/clustering.h"
#include "cli/view/annotations.h"
#include "cli/view/colors/rgb.h"

namespace heatclust::cli {

enum class BranchSet { kOkabeIto, kTolMuted, kRainbow };

struct BranchColouring {
  BranchSet set = BranchSet::kOkabeIto;
  std::string track;  // colour by this annotation track where a dimension has it; "" for none
};

// "okabe-ito", "tol-muted", "rainbow"; nullopt for any other name.
std::optional<BranchSet> BranchSetNamed(const std::string& name);
const char* BranchSetName(BranchSet set);

// The set's colours in cluster order, cycled past their count; empty for
// the library's rainbow, whose colours depend on the number of clusters.
// okabe-ito is the category palette's first eight, tol-muted its last nine.
std::vector<Rgb> BranchSetColours(BranchSet set);

// The branch colour of each merge of `tree`. By cluster: where the
// library's rule colours a merge (inside a cluster below the cut), the
// set's colour for that cluster (numbered from 1 along the leaf order).
// By `track` (when `annotations` has it): the track's colour of the value
// all the merge's leaves share, black where they differ or one is missing.
// A block of a split dimension numbers its own leaves: `leaves` gives the
// dimension's leaf number of each, and its clusters come after
// `first_cluster` others.
std::vector<Rgb> MergeColours(const Hierarchy& tree, const BranchColouring& colouring,
                              const Annotations& annotations,
                              const std::vector<int>* leaves = nullptr, int first_cluster = 0);

// The track `colouring` names, if `annotations` has it.
const AnnotationTrack* ColouringTrack(const BranchColouring& colouring,
                                      const Annotations& annotations);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_BRANCH_COLOURS_H_
