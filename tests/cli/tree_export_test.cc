// SPDX-License-Identifier: MIT
// Newick read back by a small parser into the same tree: same leaves in the
// same order, same clusters, branch lengths equal to the height
// differences bit for bit; and the viewers' tree files.
#include "cli/outputs/tree_export.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace heatclust::cli {
namespace {

// A parsed Newick tree: each node's children, label and branch length.
struct ParsedTree {
  struct Node {
    std::vector<int> children;
    std::string label;
    double length = -1;  // -1: none given
  };
  std::vector<Node> nodes;  // node 0 is the root
};

// Reads labels quoted or plain and ":length"; no recursion, so deep trees
// parse too. Fails the test on anything malformed.
ParsedTree ParseNewick(const std::string& text) {
  ParsedTree tree;
  std::vector<int> open;  // the chain of unfinished internal nodes
  std::size_t at = 0;
  int current = -1;  // the node whose label or length comes next
  const auto new_node = [&tree, &open]() {
    tree.nodes.emplace_back();
    const int id = static_cast<int>(tree.nodes.size()) - 1;
    if (!open.empty()) tree.nodes[static_cast<std::size_t>(open.back())].children.push_back(id);
    return id;
  };
  while (at < text.size() && text[at] != ';') {
    const char c = text[at];
    if (c == '(') {
      open.push_back(new_node());
      ++at;
    } else if (c == ',') {
      ++at;
    } else if (c == ')') {
      current = open.back();
      open.pop_back();
      ++at;
    } else if (c == ':') {
      const char* end = text.data() + text.size();
      double length = 0;
      const auto result = std::from_chars(text.data() + at + 1, end, length);
      EXPECT_EQ(result.ec, std::errc()) << text.substr(at, 20);
      tree.nodes[static_cast<std::size_t>(current)].length = length;
      at = static_cast<std::size_t>(result.ptr - text.data());
    } else {
      current = new_node();
      std::string label;
      if (c == '\'') {
        for (++at; !(text[at] == '\'' && text[at + 1] != '\''); ++at) {
          if (text[at] == '\'') ++at;  // a doubled quote
          label += text[at];
        }
        ++at;
      } else {
        while (std::string("(),:;").find(text[at]) == std::string::npos) label += text[at++];
        EXPECT_EQ(label.find_first_of(" '[]"), std::string::npos) << label;
      }
      tree.nodes[static_cast<std::size_t>(current)].label = label;
    }
  }
  EXPECT_TRUE(open.empty());
  EXPECT_EQ(text.substr(at), ";\n");
  return tree;
}

// Leaves left to right, and each cluster's branch length keyed by the
// cluster: with the leaves in leaf order, a cluster is the range of slots
// [first, last] it covers.
struct TreeShape {
  std::vector<std::string> leaves;
  std::map<std::pair<int, int>, double> lengths;
};

TreeShape Shape(const ParsedTree& tree) {
  TreeShape shape;
  const std::size_t n = tree.nodes.size();
  std::vector<std::pair<int, int>> range(n, {1 << 30, -1});
  std::vector<int> stack = {0};
  while (!stack.empty()) {
    const int node = stack.back();
    stack.pop_back();
    const auto& children = tree.nodes[static_cast<std::size_t>(node)].children;
    if (children.empty()) {
      const int slot = static_cast<int>(shape.leaves.size());
      range[static_cast<std::size_t>(node)] = {slot, slot};
      shape.leaves.push_back(tree.nodes[static_cast<std::size_t>(node)].label);
    }
    for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(*child);
  }
  // Children come after their parent, so a backward pass sees them first.
  for (std::size_t k = n; k-- > 0;) {
    for (const int child : tree.nodes[k].children) {
      const auto& r = range[static_cast<std::size_t>(child)];
      range[k] = {std::min(range[k].first, r.first), std::max(range[k].second, r.second)};
    }
    shape.lengths[range[k]] = tree.nodes[k].length;
  }
  return shape;
}

// The same from the hierarchy, the way the tool numbers it.
TreeShape Expected(const Hierarchy& h, const std::vector<std::string>& labels) {
  TreeShape shape;
  std::vector<int> slot_of(labels.size());
  for (std::size_t slot = 0; slot < h.order.size(); ++slot) {
    const int leaf = h.order[slot];
    shape.leaves.push_back(labels[static_cast<std::size_t>(leaf - 1)]);
    slot_of[static_cast<std::size_t>(leaf - 1)] = static_cast<int>(slot);
  }
  std::vector<std::pair<int, int>> range(static_cast<std::size_t>(h.merges()));
  const auto range_of = [&](int m) {
    if (m > 0) return range[static_cast<std::size_t>(m - 1)];
    const int slot = slot_of[static_cast<std::size_t>(-m - 1)];
    return std::make_pair(slot, slot);
  };
  const auto height_of = [&](int m) {
    return m < 0 ? 0.0 : h.height[static_cast<std::size_t>(m - 1)];
  };
  for (std::size_t t = 0; t < range.size(); ++t) {
    const auto a = range_of(h.first[t]);
    const auto b = range_of(h.second[t]);
    range[t] = {std::min(a.first, b.first), std::max(a.second, b.second)};
    // Half the height differences: a path between two leaves is their
    // cophenetic distance, as in R's ape::as.phylo of an hclust.
    shape.lengths[a] = (h.height[t] - height_of(h.first[t])) / 2;
    shape.lengths[b] = (h.height[t] - height_of(h.second[t])) / 2;
  }
  shape.lengths[range.back()] = -1;  // the root has no branch
  return shape;
}

// Five leaves whose labels need every kind of quoting; merges ((1 2) 3)
// and (4 5); heights with no short decimal form.
Hierarchy Fixture() {
  Hierarchy h;
  h.leaves = 5;
  h.first = {-1, -4, 1, 3};
  h.second = {-2, -5, -3, 2};
  h.height = {0.1, 0.30000000000000004, 1.0 / 3, 2.5};
  h.order = {5, 4, 3, 2, 1};  // second members drawn first
  return h;
}

const std::vector<std::string> kLabels = {"plain", "two words", "it's", "under_score", "(a:b);[c]"};

TEST(NewickTest, ReadsBackIntoTheSameTree) {
  const Hierarchy h = Fixture();
  std::ostringstream out;
  WriteNewick(out, h, kLabels);
  EXPECT_EQ(out.str().find('\n'), out.str().size() - 1);
  const TreeShape got = Shape(ParseNewick(out.str()));
  // The single quote is written escaped, as ape cannot read it back.
  std::vector<std::string> written = kLabels;
  written[2] = "it\\x27s";
  const TreeShape expected = Expected(h, written);
  EXPECT_EQ(got.leaves, expected.leaves);
  EXPECT_EQ(got.lengths, expected.lengths);  // same clusters, same bits
  EXPECT_NE(out.str().find("'two words'"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("'under_score'"), std::string::npos) << out.str();
}

TEST(NewickTest, LabelsQuotedOnlyWhereNeededAndEveryByteWrittenAsText) {
  const std::pair<std::string, std::string> cases[] = {
      {"under_score", "under_score"},
      {"x y", "'x y'"},
      {"", "''"},
      {"caf\xe9", "caf\\xe9"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"a\\b", "a\\\\b"},
      {"line\nbreak", "line\\x0abreak"},
      {"it's (x)", "'it\\x27s (x)'"},
      {"a\"b", "'a\"b'"},
  };
  for (const auto& [label, written] : cases) EXPECT_EQ(NewickLabel(label), written) << label;
}

TEST(NewickTest, ChainedTreeOfManyLeaves) {
  // Each merge adds one leaf: as deep as it is wide.
  Hierarchy h;
  h.leaves = 20000;
  std::vector<std::string> labels;
  for (int i = 0; i < h.leaves; ++i) labels.push_back("L" + std::to_string(i + 1));
  for (int t = 0; t < h.leaves - 1; ++t) {
    h.first.push_back(t == 0 ? -1 : t);
    h.second.push_back(-(t + 2));
    h.height.push_back(t + 0.5);
  }
  for (int i = 1; i <= h.leaves; ++i) h.order.push_back(i);
  std::ostringstream out;
  WriteNewick(out, h, labels);
  const TreeShape got = Shape(ParseNewick(out.str()));
  const TreeShape expected = Expected(h, labels);
  EXPECT_EQ(got.leaves, expected.leaves);
  EXPECT_EQ(got.lengths, expected.lengths);
  EXPECT_EQ(got.lengths.size(), static_cast<std::size_t>(2 * h.leaves - 1));
}

TEST(TreeFileTest, NodesInMergeOrderMembersInLeafOrder) {
  std::ostringstream out;
  WriteTreeFile(out, Fixture(), true);
  EXPECT_EQ(out.str(),
            "NODE1X\tGENE1X\tGENE0X\t0.96\n"
            "NODE2X\tGENE4X\tGENE3X\t0.88\n"
            "NODE3X\tGENE2X\tNODE1X\t0.8666666666666667\n"
            "NODE4X\tNODE2X\tNODE3X\t0\n");
  EXPECT_EQ(TreeNodeId(-3, false), "ARRY2X");
}

}  // namespace
}  // namespace heatclust::cli
