// SPDX-License-Identifier: MIT
// A dimension's tree given in a file (--row-tree, --col-tree) in place of
// its clustering: read, checked and matched to the matrix's names.
#ifndef HEATCLUST_CLI_CLUSTERING_GIVEN_TREE_H_
#define HEATCLUST_CLI_CLUSTERING_GIVEN_TREE_H_

#include <string>
#include <vector>

#include "cli/clustering/clustering.h"

namespace heatclust::cli {

// Sets `h`'s merges, heights and leaf order from the tree in `path`: Newick
// with branch lengths, or the JSON --json writes (its row_tree for the rows,
// column_tree for the columns, or one such tree on its own). Each leaf must
// carry exactly one of `names` and each name one leaf (a plain Newick label
// may write blanks as underscores). Throws InputError naming the file
// otherwise.
void ReadGivenTree(Hierarchy& h, const std::string& path, const std::vector<std::string>& names,
                   bool rows);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_CLUSTERING_GIVEN_TREE_H_
