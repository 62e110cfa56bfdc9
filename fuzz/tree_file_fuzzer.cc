// SPDX-License-Identifier: MIT
// The tool's reader of given trees on arbitrary bytes: Newick text (the
// first byte even), or a tree given as merges as its JSON gives them (odd).
// Either is refused with an InputError or gives a tree of n >= 2 leaves
// whose n - 1 merges use each leaf and each earlier merge once, with
// finite heights, and for Newick non-decreasing ones in merge order and
// the leaves drawn in the text's order.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/input/tree_file.h"
#include "fuzz/fuzz_input.h"

using heatclust::cli::CheckTreeFile;
using heatclust::cli::InputError;
using heatclust::cli::ParseNewick;
using heatclust::cli::TreeFile;
using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

namespace {

void CheckNewick(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  TreeFile tree;
  try {
    tree = ParseNewick(text, "fuzz", 64);
  } catch (const InputError&) {
    return;
  }
  const std::size_t n = tree.labels.size();
  Require(n >= 2 && n <= 64 && tree.plain.size() == n, "two leaves or more, at most the bound");
  for (const std::string& label : tree.labels) Require(!label.empty(), "every leaf has a label");
  for (std::size_t t = 1; t < tree.height.size(); ++t) {
    Require(tree.height[t - 1] <= tree.height[t], "merges in order of height");
  }
  for (std::size_t s = 0; s < n; ++s) {
    Require(tree.order[s] == static_cast<int>(s) + 1, "leaves drawn in the text's order");
  }
  // The merges make a tree: what the JSON path checks accepts them.
  try {
    CheckTreeFile(tree, "fuzz");
  } catch (const InputError&) {
    Require(false, "a parsed tree passes the tree check");
  }
}

void CheckMerges(FuzzInput& in) {
  TreeFile tree;
  const int n = in.Count(0, 9);
  for (int j = 0; j < n; ++j) tree.labels.push_back("L" + std::to_string(j));
  tree.plain.assign(tree.labels.size(), 0);
  const int merges = in.Count(0, 10);
  for (int t = 0; t < merges; ++t) {
    tree.first.push_back(in.Int32() % 16);
    tree.second.push_back(in.Byte() == 0 ? INT32_MIN : in.Int32() % 16);
    tree.height.push_back(in.Real());
  }
  const int slots = in.Count(0, 10);
  for (int s = 0; s < slots; ++s) tree.order.push_back(in.Count(0, 11) - 1);
  try {
    CheckTreeFile(tree, "fuzz");
  } catch (const InputError&) {
    return;
  }
  Require(n >= 2 && tree.first.size() == static_cast<std::size_t>(n - 1), "n - 1 merges");
  for (const double h : tree.height) Require(std::isfinite(h), "finite heights");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  if (bytes[0] % 2 == 0) {
    CheckNewick(bytes + 1, size - 1);
  } else {
    FuzzInput in(bytes + 1, size - 1);
    CheckMerges(in);
  }
  return 0;
}
