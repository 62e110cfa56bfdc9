// SPDX-License-Identifier: MIT
// A tree read from a file: Newick with branch lengths, or the merges of the
// tool's own JSON. Holds its leaves by label, ready to be matched to a
// matrix's names.
#ifndef HEATCLUST_CLI_INPUT_TREE_FILE_H_
#define HEATCLUST_CLI_INPUT_TREE_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace heatclust::cli {

// A rooted binary tree of n >= 2 leaves, numbered as R's hclust numbers
// them: -j leaf j (1-based, in `labels`), r the r-th merge.
struct TreeFile {
  std::vector<std::string> labels;
  std::vector<char> plain;  // per leaf: 1 when its Newick label was not quoted
  std::vector<int> first;   // each merge's members
  std::vector<int> second;
  std::vector<double> height;
  std::vector<int> order;  // leaf numbers in drawing order
};

// The longest Newick text read, in bytes: a tree of a million leaves with
// long labels fits.
inline constexpr std::size_t kLongestTreeText = std::size_t{256} << 20;

// Reads a Newick tree: leaves numbered in the order the text lists them,
// which is also the drawing order; each inner node's height is twice its
// longest path to a leaf, so that an ultrametric tree gets the heights R's
// ape::as.hclust(read.tree()) gives (the tool writes half the height
// difference as each branch's length, as ape's as.phylo does); merges in
// order of height, a node after the nodes below it. Blanks between tokens
// and [comments] are skipped; a label is plain (kept as written; matching
// may read its underscores as blanks) or in single quotes with each quote
// doubled; inner nodes' labels
// and the root's length are ignored. Throws InputError, naming `name` and
// the byte where it stopped, for anything else: a node with other than two
// children, a missing, negative or non-finite length, text after the ';'.
// `most_leaves` bounds the leaves read (a tree for a matrix has one per row
// or column), and so the memory a hostile text can take.
TreeFile ParseNewick(std::string_view text, const std::string& name, std::size_t most_leaves);

// Puts a merge's members in R's hclust order: a leaf before a merge, the
// lower leaf number or the earlier merge first.
void OrderMembers(int& a, int& b);

// Checks a tree given as merges (the JSON of --json): every member a leaf
// 1..n or an earlier merge, each used once, the last merge the root, the
// heights finite, the order a leaf order the merges allow (every cluster on
// adjacent slots). Throws InputError naming `name` otherwise.
void CheckTreeFile(const TreeFile& tree, const std::string& name);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_INPUT_TREE_FILE_H_
