// SPDX-License-Identifier: MIT
#include "cli/input/tree_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <system_error>
#include <utility>

#include "cli/base/input_error.h"
#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// One node as the text gives it; inner nodes come before their children.
struct Node {
  int parent = -1;
  int children = 0;
  int child[2] = {-1, -1};
  int leaf = 0;  // leaf number (1-based), 0 for an inner node
  double length = 0;
  bool has_length = false;
};

class NewickParser {
 public:
  NewickParser(std::string_view text, const std::string& name, std::size_t most_leaves)
      : text_(text), name_(name), most_leaves_(most_leaves) {}

  TreeFile Parse() {
    if (text_.size() > kLongestTreeText) Fail("the tree is longer than 256 MiB");
    ReadNodes();
    if (tree_.labels.size() < 2) Fail("a tree needs at least two leaves");
    for (std::size_t k = 1; k < nodes_.size(); ++k) {
      if (!nodes_[k].has_length) {
        Fail("the branch above " + What(k) + " has no length; the heights come from lengths",
             false);
      }
    }
    BuildMerges();
    return std::move(tree_);
  }

 private:
  [[noreturn]] void Fail(const std::string& problem, bool at_byte = true) const {
    throw InputError(Printable(name_) + (at_byte ? ": byte " + std::to_string(at_ + 1) : "") +
                     ": not a Newick tree we can read: " + problem);
  }

  std::string What(std::size_t node) const {
    const int leaf = nodes_[node].leaf;
    return leaf > 0 ? "leaf " + Quoted(tree_.labels[Index(leaf - 1)]) : "an inner node";
  }

  bool AtEnd() const { return at_ >= text_.size(); }

  // Blanks and [comments] between tokens.
  void Skip() {
    while (!AtEnd()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
      } else if (c == '[') {
        const std::size_t end = text_.find(']', at_);
        if (end == std::string_view::npos) Fail("a comment '[' is never closed");
        at_ = end + 1;
      } else {
        return;
      }
    }
  }

  static bool Reserved(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '(' || c == ')' || c == '[' ||
           c == ']' || c == '\'' || c == ':' || c == ';' || c == ',';
  }

  // The tool's Newick writes bytes a reader of trees cannot take (controls,
  // non-UTF-8 bytes, the single quote) as \xHH and a backslash as \\;
  // reading them back as their bytes gives the tool its own labels back.
  static std::string Unescaped(std::string_view label) {
    const auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    std::string out;
    out.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
      if (label[i] == '\\' && i + 1 < label.size() && label[i + 1] == '\\') {
        out += '\\';
        ++i;
      } else if (label[i] == '\\' && i + 3 < label.size() && label[i + 1] == 'x' &&
                 hex(label[i + 2]) >= 0 && hex(label[i + 3]) >= 0) {
        out += static_cast<char>(hex(label[i + 2]) * 16 + hex(label[i + 3]));
        i += 3;
      } else {
        out += label[i];
      }
    }
    return out;
  }

  // A label at `at_`, quoted or plain; empty when there is none.
  std::string Label(bool& quoted) {
    quoted = !AtEnd() && text_[at_] == '\'';
    std::string label;
    if (quoted) {
      ++at_;
      while (true) {
        if (AtEnd()) Fail("a quoted label is never closed");
        if (text_[at_] == '\'') {
          if (at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
            label += '\'';
            at_ += 2;
            continue;
          }
          ++at_;
          break;
        }
        label += text_[at_++];
      }
      return Unescaped(label);
    }
    const std::size_t start = at_;
    while (!AtEnd() && !Reserved(text_[at_])) ++at_;
    return Unescaped(text_.substr(start, at_ - start));
  }

  void Length(Node& node) {
    Skip();
    if (AtEnd() || text_[at_] != ':') return;
    ++at_;
    Skip();
    const std::size_t start = at_;
    while (!AtEnd() && !Reserved(text_[at_])) ++at_;
    const std::string_view digits = text_.substr(start, at_ - start);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(value) || value < 0) {
      at_ = start;
      Fail("a branch length must be a finite number, 0 or more, not " + Quoted(digits));
    }
    node.length = value;
    node.has_length = true;
  }

  int Add(int parent) {
    // A binary tree of n leaves has 2n - 1 nodes; twice that leaves room
    // to reach the error of a malformed one, and bounds the memory.
    if (nodes_.size() >= 4 * most_leaves_) {
      Fail("more nodes than a tree of " + std::to_string(most_leaves_) + " leaves has");
    }
    if (parent >= 0) {
      Node& p = nodes_[Index(parent)];
      if (p.children == 2) Fail("a node with more than two children (the tree must be binary)");
      p.child[p.children++] = static_cast<int>(nodes_.size());
    }
    Node node;
    node.parent = parent;
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size()) - 1;
  }

  // The nodes in text order, with an explicit stack: a chained tree of
  // many leaves is as deep as it is wide.
  void ReadNodes() {
    std::vector<int> open;
    Skip();
    while (true) {
      // A subtree starts here: an inner node or a leaf.
      const int parent = open.empty() ? -1 : open.back();
      if (parent < 0 && !nodes_.empty()) Fail("text after the tree's root; a ';' is missing");
      if (!AtEnd() && text_[at_] == '(') {
        ++at_;
        open.push_back(Add(parent));
        Skip();
        continue;
      }
      bool quoted = false;
      std::string label = Label(quoted);
      if (label.empty())
        Fail(AtEnd() ? "the text ends before the tree does" : "a leaf without a label");
      if (tree_.labels.size() == most_leaves_) {
        Fail("the tree has more than " + std::to_string(most_leaves_) + " leaves");
      }
      const int leaf = Add(parent);
      tree_.labels.push_back(std::move(label));
      tree_.plain.push_back(quoted ? 0 : 1);
      nodes_[Index(leaf)].leaf = static_cast<int>(tree_.labels.size());
      int last = leaf;
      // What follows a finished node: its length, then ',', ')' or ';'.
      while (true) {
        Length(nodes_[Index(last)]);
        Skip();
        if (AtEnd()) Fail("the text ends before the tree's ';'");
        const char c = text_[at_++];
        if (c == ',' && !open.empty()) break;
        if (c == ')' && !open.empty()) {
          last = open.back();
          open.pop_back();
          if (nodes_[Index(last)].children != 2) {
            --at_;
            Fail("a node with one child (the tree must be binary)");
          }
          bool ignored = false;
          Skip();
          (void)Label(ignored);  // an inner node's label names nothing we draw
          continue;
        }
        if (c == ';' && open.empty()) {
          Skip();
          if (!AtEnd()) Fail("text after the tree's ';' (one tree per file)");
          return;
        }
        --at_;
        if (c == ';') Fail("the tree ends before each '(' is closed");
        if (c == ')') Fail("a ')' without its '('");
        Fail(std::string("unexpected ") + Quoted(std::string_view(&text_[at_], 1)));
      }
      Skip();
    }
  }

  // Heights from the lengths, then the inner nodes in order of height,
  // each after the nodes below it.
  void BuildMerges() {
    std::vector<double> depth(nodes_.size(), 0.0);  // longest path down to a leaf
    for (std::size_t k = nodes_.size(); k-- > 1;) {
      const std::size_t parent = Index(nodes_[k].parent);
      depth[parent] = std::max(depth[parent], depth[k] + nodes_[k].length);
    }
    std::vector<int> inner;
    for (std::size_t k = 0; k < nodes_.size(); ++k) {
      if (nodes_[k].leaf == 0) inner.push_back(static_cast<int>(k));
      if (!std::isfinite(2 * depth[k]))
        Fail("the branch lengths add up beyond the largest double", false);
    }
    // A node's depth is at least its children's (lengths are not negative,
    // and rounding keeps sums ordered); among equal heights, children come
    // later in the text than their parent.
    std::stable_sort(inner.begin(), inner.end(), [&](int a, int b) {
      return depth[Index(a)] < depth[Index(b)] || (depth[Index(a)] == depth[Index(b)] && a > b);
    });
    std::vector<int> merge_of(nodes_.size(), 0);
    for (std::size_t r = 0; r < inner.size(); ++r)
      merge_of[Index(inner[r])] = static_cast<int>(r) + 1;
    for (const int k : inner) {
      const Node& node = nodes_[Index(k)];
      int a = 0;
      int b = 0;
      for (int c = 0; c < 2; ++c) {
        const Node& child = nodes_[Index(node.child[c])];
        (c == 0 ? a : b) = child.leaf > 0 ? -child.leaf : merge_of[Index(node.child[c])];
      }
      OrderMembers(a, b);
      tree_.first.push_back(a);
      tree_.second.push_back(b);
      tree_.height.push_back(2 * depth[Index(k)]);
    }
    tree_.order.resize(tree_.labels.size());
    std::iota(tree_.order.begin(), tree_.order.end(), 1);
  }

  std::string_view text_;
  const std::string& name_;
  std::size_t most_leaves_;
  std::size_t at_ = 0;
  std::vector<Node> nodes_;
  TreeFile tree_;
};

}  // namespace

void OrderMembers(int& a, int& b) {
  const bool swap = (a > 0 && b < 0) || (a < 0 && b < 0 && a < b) || (a > 0 && b > 0 && a > b);
  if (swap) std::swap(a, b);
}

TreeFile ParseNewick(std::string_view text, const std::string& name, std::size_t most_leaves) {
  return NewickParser(text, name, most_leaves).Parse();
}

void CheckTreeFile(const TreeFile& tree, const std::string& name) {
  const std::size_t n = tree.labels.size();
  const auto fail = [&](const std::string& problem) {
    throw InputError(Printable(name) + ": not a tree we can use: " + problem);
  };
  if (n < 2) fail("a tree needs at least two leaves");
  if (tree.first.size() != n - 1 || tree.second.size() != n - 1 || tree.height.size() != n - 1) {
    fail("a tree of " + std::to_string(n) + " leaves has " + std::to_string(n - 1) +
         " merges, each with two members and a height");
  }
  // Each leaf and each merge but the last is used once, by a later merge;
  // its leaves then cover one run of slots of the order.
  std::vector<char> used_leaf(n, 0), used_merge(n, 0);
  std::vector<int> slot(n, -1);
  if (tree.order.size() != n)
    fail("the order lists " + std::to_string(tree.order.size()) + " leaves");
  for (std::size_t s = 0; s < n; ++s) {
    const int leaf = tree.order[s];
    if (leaf < 1 || Index(leaf) > n || slot[Index(leaf - 1)] >= 0) {
      fail("the order is not each leaf once");
    }
    slot[Index(leaf - 1)] = static_cast<int>(s);
  }
  std::vector<int> low(n - 1), high(n - 1), size(n - 1);
  for (std::size_t t = 0; t + 1 < n; ++t) {
    if (!std::isfinite(tree.height[t]))
      fail("merge " + std::to_string(t + 1) + " has no finite height");
    int lo = 0;
    int hi = 0;
    int count = 0;
    for (const int member : {tree.first[t], tree.second[t]}) {
      int member_lo = 0;
      int member_hi = 0;
      int member_count = 1;
      if (member < 0 && member >= -static_cast<int>(n) && !used_leaf[Index(-member - 1)]) {
        used_leaf[Index(-member - 1)] = 1;
        member_lo = member_hi = slot[Index(-member - 1)];
      } else if (member > 0 && Index(member) <= t && !used_merge[Index(member - 1)]) {
        used_merge[Index(member - 1)] = 1;
        member_lo = low[Index(member - 1)];
        member_hi = high[Index(member - 1)];
        member_count = size[Index(member - 1)];
      } else {
        fail("merge " + std::to_string(t + 1) + " names member " + std::to_string(member) +
             ", which is no leaf or earlier merge not yet used");
      }
      lo = count == 0 ? member_lo : std::min(lo, member_lo);
      hi = count == 0 ? member_hi : std::max(hi, member_hi);
      count += member_count;
    }
    if (hi - lo + 1 != count) {
      fail("the order splits the leaves of merge " + std::to_string(t + 1));
    }
    low[t] = lo;
    high[t] = hi;
    size[t] = count;
  }
}

}  // namespace heatclust::cli
