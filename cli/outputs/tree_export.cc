// SPDX-License-Identifier: MIT
#include "cli/outputs/tree_export.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "cli/base/number_format.h"
#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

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
      first_slot[Index(t)] = std::min(Of(tree.first[Index(t)]), Of(tree.second[Index(t)]));
    }
  }
  int Of(int member) const {
    return member < 0 ? slot_of_leaf[Index(-member - 1)] : first_slot[Index(member - 1)];
  }
  std::pair<int, int> Children(const Hierarchy& tree, int merge) const {
    const int a = tree.first[Index(merge - 1)];
    const int b = tree.second[Index(merge - 1)];
    return Of(a) <= Of(b) ? std::make_pair(a, b) : std::make_pair(b, a);
  }
};

std::string TabFree(const std::string& text) {
  std::string clean = text;
  for (char& c : clean) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return clean;
}

}  // namespace

std::string NewickLabel(const std::string& label) {
  // Bytes that are not text, and the single quote (which R's ape cannot
  // read back, quoted or not), are written as the tool's messages write
  // them: \xNN, and a backslash as two.
  std::string text;
  for (const char c : Printable(label)) {
    if (c == '\'') {
      text += "\\x27";
    } else {
      text += c;
    }
  }
  // Quotes only where a reader would otherwise split or change the name:
  // ape keeps the quotes of a quoted name as part of it, so a name that
  // needs none gets none (an underscore included, which ape keeps).
  const bool plain = !text.empty() && text.find_first_of(" ()[]:;,\"") == std::string::npos;
  if (plain) return text;
  return "'" + text + "'";
}

void WriteNewick(std::ostream& out, const Hierarchy& tree, const std::vector<std::string>& labels) {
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
    if (frame.member < 0 || frame.stage == 2) {
      if (frame.member < 0) {
        out << NewickLabel(labels[Index(-frame.member - 1)]);
      } else {
        out << ')';
      }
      if (frame.parent > 0) {
        // Half the height difference, as R's ape::as.phylo writes an hclust:
        // a leaf's path to another is then their cophenetic distance, and
        // ape::as.hclust (and --row-tree) read the heights back.
        out << ':'
            << ShortestText((HeightOf(tree, frame.parent) - HeightOf(tree, frame.member)) / 2);
      }
      stack.pop_back();
      continue;
    }
    const auto [left, right] = order.Children(tree, frame.member);
    out << (frame.stage == 0 ? '(' : ',');
    const int child = frame.stage == 0 ? left : right;
    const int parent = frame.member;
    ++frame.stage;
    stack.push_back({child, parent, 0});  // invalidates `frame`
  }
  out << ";\n";
}

std::string TreeNodeId(int member, bool rows) {
  if (member > 0) return "NODE" + std::to_string(member) + "X";
  return (rows ? "GENE" : "ARRY") + std::to_string(-member - 1) + "X";
}

void WriteTreeFile(std::ostream& out, const Hierarchy& tree, bool rows) {
  const SlotOrder order(tree);
  // Java TreeView reads the fourth column as a correlation-like similarity
  // (1 at the leaves, falling towards the root) and takes a file without a
  // header line: the heights go in as 1 - h / h_max, the root at 0.
  double highest = 0;
  for (const double h : tree.height) highest = std::max(highest, h);
  for (int merge = 1; merge <= tree.merges(); ++merge) {
    const auto [left, right] = order.Children(tree, merge);
    const double h = tree.height[Index(merge - 1)];
    out << TreeNodeId(merge, rows) << '\t' << TreeNodeId(left, rows) << '\t'
        << TreeNodeId(right, rows) << '\t' << ShortestText(highest > 0 ? 1 - h / highest : 1.0)
        << '\n';
  }
}

void WriteCdt(std::ostream& out, const Table& table, const Clustering& clustering) {
  const std::vector<int>& columns = clustering.cols.order;
  out << "GID\tUNIQID\tNAME\tGWEIGHT";
  for (const int column : columns) out << '\t' << TabFree(table.col_names[Index(column - 1)]);
  out << "\nAID\t\t\t";
  for (const int column : columns) out << '\t' << TreeNodeId(-column, false);
  out << "\nEWEIGHT\t\t\t";
  for (std::size_t j = 0; j < columns.size(); ++j) out << "\t1";
  out << '\n';
  for (const int row : clustering.rows.order) {
    const std::string label = TabFree(table.row_names[Index(row - 1)]);
    out << TreeNodeId(-row, true) << '\t' << label << '\t' << label << "\t1";
    for (const int column : columns) out << '\t' << ShortestText(table.at(row - 1, column - 1));
    out << '\n';
  }
}

}  // namespace heatclust::cli
