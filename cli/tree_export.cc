// SPDX-License-Identifier: MIT
#include "cli/tree_export.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "cli/number_format.h"

namespace heatclust::cli {
namespace {

// Writes cluster trees and the matrix as text for other programs: Newick, a tab-separated merge
// table and a CDT matrix. A member is a signed number throughout: -j is leaf j, a positive r is
// merge r, both 1-based. SlotOrder turns the tree's leaf order into a left-to-right order of
// children, which WriteNewick and WriteTreeFile share so that both agree with the drawn order.
// TreeNodeId gives the merge table and the matrix the same identifiers, which is what links them.
std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// Leaf j's height is 0; merge r's is its own.
double HeightOf(const Hierarchy& tree, int member) {
  return member < 0 ? 0.0 : tree.height[Index(member - 1)];
}

// The first leaf slot each member covers: -j at slot_of_leaf[j - 1], merge
// r at first_slot[r - 1]. Children are written in that order.
struct SlotOrder {
  std::vector<int> slot_of_leaf;
  std::vector<int> first_slot;

  explicit SlotOrder(const Hierarchy& tree)
      : slot_of_leaf(Index(tree.leaves)), first_slot(Index(tree.merges())) {
    for (int slot = 0; slot < tree.leaves; ++slot) {
      slot_of_leaf[Index(tree.order[Index(slot)] - 1)] = slot;
    }
    for (int t = 0; t < tree.merges(); ++t) {
      // A merge may refer only to leaves and earlier merges, whose first slots are already filled
      // in. With order {2, 1} and a merge of -1 and -2, leaf 2 has slot 0 and leaf 1 slot 1, so
      // the merge gets 0.
      first_slot[Index(t)] = std::min(Of(tree.first[Index(t)]), Of(tree.second[Index(t)]));
    }
  }
  int Of(int member) const {
    return member < 0 ? slot_of_leaf[Index(-member - 1)] : first_slot[Index(member - 1)];
  }
  std::pair<int, int> Children(const Hierarchy& tree, int merge) const {
    const int a = tree.first[Index(merge - 1)];
    const int b = tree.second[Index(merge - 1)];
    // In that example Children returns (-2, -1), whichever way round the tree stores the pair.
    return Of(a) <= Of(b) ? std::make_pair(a, b) : std::make_pair(b, a);
  }
};

// Tabs and line ends would split a field or a row of the CDT, which has no quoting here, so each
// becomes a space.
std::string TabFree(const std::string& text) {
  std::string clean = text;
  for (char& c : clean) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return clean;
}

}  // namespace

std::string NewickLabel(const std::string& label) {
  // An underscore forces quotes too, because Newick readers take an unquoted one for a blank. An
  // empty label becomes '' and a'b becomes 'a''b'.
  const bool plain = !label.empty() && label.find_first_of(" \t\n\r()[]':;,_") == std::string::npos;
  if (plain) return label;
  std::string quoted = "'";
  for (const char c : label) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

void WriteNewick(std::ostream& out, const Hierarchy& tree, const std::vector<std::string>& labels) {
  // A tree without merges is a single leaf, written alone with no branch length.
  if (tree.merges() < 1) {
    out << NewickLabel(labels[Index(tree.order[0] - 1)]) << ";\n";
    return;
  }
  const SlotOrder order(tree);
  // An explicit stack: a chained tree of many leaves is as deep as it is wide.
  struct Frame {
    int member;
    int parent;  // 0 for the root
    int stage;   // children written so far
  };
  std::vector<Frame> stack = {{tree.merges(), 0, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    // A member is finished when it is a leaf or has both children written; only then does its
    // branch length follow.
    if (frame.member < 0 || frame.stage == 2) {
      if (frame.member < 0) {
        out << NewickLabel(labels[Index(-frame.member - 1)]);
      } else {
        out << ')';
      }
      if (frame.parent > 0) {
        // The branch length is the drop from the parent's height: a leaf under a merge at height 5
        // gets 5, a merge at height 2 under it gets 3.
        out << ':' << ShortestText(HeightOf(tree, frame.parent) - HeightOf(tree, frame.member));
      }
      stack.pop_back();
      continue;
    }
    const auto [left, right] = order.Children(tree, frame.member);
    out << (frame.stage == 0 ? '(' : ',');
    const int child = frame.stage == 0 ? left : right;
    const int parent = frame.member;
    // The stage must advance before the push, as the frame cannot be reached through this
    // reference afterwards.
    ++frame.stage;
    stack.push_back({child, parent, 0});  // invalidates `frame`
  }
  out << ";\n";
}

std::string TreeNodeId(int member, bool rows) {
  if (member > 0) return "NODE" + std::to_string(member) + "X";
  // Leaves count from 0 here but merges from 1: row leaf 1 is GENE0X, column leaf 5 is ARRY4X,
  // merge 3 is NODE3X.
  return (rows ? "GENE" : "ARRY") + std::to_string(-member - 1) + "X";
}

void WriteTreeFile(std::ostream& out, const Hierarchy& tree, bool rows) {
  const SlotOrder order(tree);
  out << "NODEID\tLEFT\tRIGHT\tDISTANCE\n";
  for (int merge = 1; merge <= tree.merges(); ++merge) {
    const auto [left, right] = order.Children(tree, merge);
    out << TreeNodeId(merge, rows) << '\t' << TreeNodeId(left, rows) << '\t'
        << TreeNodeId(right, rows) << '\t' << ShortestText(tree.height[Index(merge - 1)]) << '\n';
  }
}

void WriteCdt(std::ostream& out, const Table& table, const Clustering& clustering) {
  const std::vector<int>& columns = clustering.cols.order;
  out << "GID\tUNIQID\tNAME\tGWEIGHT";
  for (const int column : columns) out << '\t' << TabFree(table.col_names[Index(column - 1)]);
  // The three tabs leave UNIQID, NAME and GWEIGHT empty, so the identifiers line up under their
  // columns; the EWEIGHT row does the same.
  out << "\nAID\t\t\t";
  for (const int column : columns) out << '\t' << TreeNodeId(-column, false);
  out << "\nEWEIGHT\t\t\t";
  for (std::size_t j = 0; j < columns.size(); ++j) out << "\t1";
  out << '\n';
  for (const int row : clustering.rows.order) {
    const std::string label = TabFree(table.row_names[Index(row - 1)]);
    out << TreeNodeId(-row, true) << '\t' << label << '\t' << label << "\t1";
    // Rows and columns are visited in leaf order, while at() takes 0-based positions in the
    // unordered table.
    for (const int column : columns) out << '\t' << ShortestText(table.at(row - 1, column - 1));
    out << '\n';
  }
}

}  // namespace heatclust::cli
