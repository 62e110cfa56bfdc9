// SPDX-License-Identifier: MIT
// The trees in formats other tools read: Newick for each tree, and the
// CDT/GTR/ATR triple of expression-data tree viewers.
#ifndef HEATCLUST_CLI_OUTPUTS_TREE_EXPORT_H_
#define HEATCLUST_CLI_OUTPUTS_TREE_EXPORT_H_

#include <ostream>
#include <string>
#include <vector>

#include "cli/base/table.h"
#include "cli/clustering/clustering.h"

namespace heatclust::cli {

// A Newick label: as it is when it holds nothing Newick reserves
// (blanks, ()[]':;, and underscores, which readers turn into blanks),
// otherwise in single quotes with each quote doubled.
std::string NewickLabel(const std::string& label);

// One line "(...);": children in leaf order, so readers draw the leaves in
// the order of the heat map; a branch's length is half its node's height
// minus its child's (a leaf's height is 0), as R's ape::as.phylo makes it
// from an hclust, in the shortest form that reads back.
void WriteNewick(std::ostream& out, const Hierarchy& tree, const std::vector<std::string>& labels);

// The viewers' names for nodes: leaf j (1-based) is GENE{j-1}X for rows and
// ARRY{j-1}X for columns; merge r of either tree is NODE{r}X.
std::string TreeNodeId(int member, bool rows);

// A tree file (GTR for rows, ATR for columns): a header NODEID, LEFT,
// RIGHT, DISTANCE, then one tab-separated line per merge in merge order,
// its members in leaf order and its height.
void WriteTreeFile(std::ostream& out, const Hierarchy& tree, bool rows);

// The CDT: header GID, UNIQID, NAME, GWEIGHT and the column labels in leaf
// order; an AID line with the columns' ids, an EWEIGHT line of ones; then
// one line per row in leaf order: its id, its label twice, weight 1 and its
// values (shortest round-trip form). Tabs and line breaks in labels become
// blanks, since the format has no quoting.
void WriteCdt(std::ostream& out, const Table& table, const Clustering& clustering);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_OUTPUTS_TREE_EXPORT_H_
