// SPDX-License-Identifier: MIT
#include "agglomerative/internal/leaf_order.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace heatclust {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Positions [begin, end) of a node's leaves in the tree's own leaf order
// (depth first, a merge's first member before its second).
struct Range {
  int begin;
  int end;
  int size() const { return end - begin; }
  bool contains(int p) const { return p >= begin && p < end; }
};

class Tree {
 public:
  Tree(int n, const int* merge) : n_(n), merge_(merge), range_(static_cast<std::size_t>(2 * n)) {
    // Sizes bottom-up, then first positions top-down.
    std::vector<int> size(static_cast<std::size_t>(n), 1);
    for (int r = 1; r < n; ++r) size[r] = Size(Child(r, 0), size) + Size(Child(r, 1), size);
    leaf_at_.resize(static_cast<std::size_t>(n));
    SetRange(n - 1, 0, size);
    for (int r = n - 1; r >= 1; --r) {
      const int begin = range(r).begin;
      const int first = Child(r, 0);
      SetRange(first, begin, size);
      SetRange(Child(r, 1), begin + Size(first, size), size);
    }
  }

  int Child(int r, int side) const {
    return merge_[static_cast<std::ptrdiff_t>(r - 1) + side * static_cast<std::ptrdiff_t>(n_ - 1)];
  }
  // Nodes are R's numbers: -j the leaf j, r the r-th merge.
  Range range(int node) const { return range_[Index(node)]; }
  bool IsLeaf(int node) const { return node < 0; }
  int leaf_at(int p) const { return leaf_at_[p]; }
  int root() const { return n_ - 1; }

  // The positions a node's order may end at when it starts at p: those of
  // the other child (the node itself for a leaf).
  Range OtherEnds(int node, int p) const {
    if (IsLeaf(node)) return range(node);
    const Range first = range(Child(node, 0));
    return first.contains(p) ? range(Child(node, 1)) : first;
  }
  int ChildAt(int node, int p) const {
    return range(Child(node, 0)).contains(p) ? Child(node, 0) : Child(node, 1);
  }

 private:
  std::size_t Index(int node) const {
    return static_cast<std::size_t>(node < 0 ? -node - 1 : n_ - 1 + node);
  }
  int Size(int node, const std::vector<int>& size) const { return node < 0 ? 1 : size[node]; }
  void SetRange(int node, int begin, const std::vector<int>& size) {
    range_[Index(node)] = Range{begin, begin + Size(node, size)};
    if (node < 0) leaf_at_[begin] = -node - 1;
  }

  int n_;
  const int* merge_;
  std::vector<Range> range_;  // leaves first, then merges
  std::vector<int> leaf_at_;  // 0-based leaf at each position
};

// Square matrices over tree positions, row-major.
class Square {
 public:
  explicit Square(int n) : n_(static_cast<std::size_t>(n)), values_(new double[n_ * n_]) {}
  double* row(int p) { return values_.get() + static_cast<std::size_t>(p) * n_; }
  const double* row(int p) const { return values_.get() + static_cast<std::size_t>(p) * n_; }

 private:
  std::size_t n_;
  std::unique_ptr<double[]> values_;
};

// The cost of the best order of node's subtree from p to q, for every p, q
// in different children; m.row(p)[q] == m.row(q)[p], m.row(p)[p] == 0.
class Costs {
 public:
  Costs(const Tree& tree, int n, const double* dist)
      : tree_(tree), d_(n), m_(n), t_(static_cast<std::size_t>(n / 2) * ((n + 1) / 2)) {
    // Dissimilarities by tree position; the condensed index of leaves
    // i < j is i(2n - i - 1)/2 + j - i - 1.
    const std::size_t nn = static_cast<std::size_t>(n);
    for (int p = 0; p < n; ++p) {
      const std::size_t i = static_cast<std::size_t>(tree.leaf_at(p));
      double* row = d_.row(p);
      row[p] = 0.0;
      for (int q = 0; q < n; ++q) {
        if (q == p) continue;
        const std::size_t j = static_cast<std::size_t>(tree.leaf_at(q));
        const std::size_t a = i < j ? i : j;
        const std::size_t b = i < j ? j : i;
        row[q] = dist[a * (2 * nn - a - 1) / 2 + b - a - 1];
      }
      m_.row(p)[p] = 0.0;
    }
  }

  // Fills the costs of merge r from those of its children.
  void Merge(int r) {
    const int a = tree_.Child(r, 0);
    const int b = tree_.Child(r, 1);
    const Range ra = tree_.range(a);
    const Range rb = tree_.range(b);
    const std::size_t width = static_cast<std::size_t>(rb.size());
    // t(p, l): the best order of a from p to some k, then the step to l.
    for (int p = ra.begin; p < ra.end; ++p) {
      double* t = &t_[static_cast<std::size_t>(p - ra.begin) * width];
      for (std::size_t l = 0; l < width; ++l) t[l] = kInfinity;
      const Range ks = tree_.OtherEnds(a, p);
      for (int k = ks.begin; k < ks.end; ++k) {
        const double to_k = m_.row(p)[k];
        const double* step = d_.row(k) + rb.begin;
        for (std::size_t l = 0; l < width; ++l) {
          const double v = to_k + step[l];
          t[l] = v < t[l] ? v : t[l];
        }
      }
    }
    for (int p = ra.begin; p < ra.end; ++p) {
      const double* t = &t_[static_cast<std::size_t>(p - ra.begin) * width];
      for (int q = rb.begin; q < rb.end; ++q) {
        const Range ls = tree_.OtherEnds(b, q);
        const double* from_l = m_.row(q);
        double best = kInfinity;
        for (int l = ls.begin; l < ls.end; ++l) {
          const double v = t[l - rb.begin] + from_l[l];
          best = v < best ? v : best;
        }
        m_.row(p)[q] = best;
        m_.row(q)[p] = best;
      }
    }
  }

  // The cost of going p ... k, then to l, then l ... q, exactly as Merge
  // adds it up.
  double Via(int p, int k, int l, int q) const {
    return (m_.row(p)[k] + d_.row(k)[l]) + m_.row(q)[l];
  }
  double Cost(int p, int q) const { return m_.row(p)[q]; }

 private:
  const Tree& tree_;
  Square d_;
  Square m_;
  std::vector<double> t_;  // t(p, l) of the merge being filled
};

struct Ends {
  int k;
  int l;
};

// The inner ends of the best order of node from p (first child) to q
// (second child): of the pairs whose cost is the one Merge found, the one
// with the latest k, then the earliest l, so that on ties the tree's own
// order stands; the first pair when every candidate is NaN.
Ends InnerEnds(const Tree& tree, const Costs& costs, int node, int p, int q) {
  const Range ks = tree.OtherEnds(tree.Child(node, 0), p);
  const Range ls = tree.OtherEnds(tree.Child(node, 1), q);
  const double target = costs.Cost(p, q);
  for (int k = ks.end - 1; k >= ks.begin; --k) {
    for (int l = ls.begin; l < ls.end; ++l) {
      if (costs.Via(p, k, l, q) == target) return Ends{k, l};
    }
  }
  return Ends{ks.end - 1, ls.begin};  // every candidate NaN
}

// Writes the leaves of the chosen order, depth first from the root.
void Emit(const Tree& tree, const Costs& costs, int p, int q, int* order) {
  struct Task {
    int node, from, to;
  };
  std::vector<Task> tasks{{tree.root(), p, q}};
  int written = 0;
  while (!tasks.empty()) {
    const Task task = tasks.back();
    tasks.pop_back();
    if (tree.IsLeaf(task.node)) {
      order[written++] = tree.leaf_at(task.from) + 1;
      continue;
    }
    // Costs are defined with the first child's end first; an order running
    // the other way is found as its reverse.
    const bool forward = tree.range(tree.Child(task.node, 0)).contains(task.from);
    const int s = forward ? task.from : task.to;
    const int e = forward ? task.to : task.from;
    const Ends inner = InnerEnds(tree, costs, task.node, s, e);
    const int a = tree.Child(task.node, 0);
    const int b = tree.Child(task.node, 1);
    if (forward) {
      tasks.push_back({b, inner.l, e});
      tasks.push_back({a, s, inner.k});
    } else {
      tasks.push_back({a, inner.k, s});
      tasks.push_back({b, e, inner.l});
    }
  }
}

}  // namespace

bool IsTree(int n, const int* merge) {
  if (n < 2) return false;
  std::vector<char> used(2 * static_cast<std::size_t>(n), 0);  // leaves, then merges
  for (int r = 1; r < n; ++r) {
    for (int side = 0; side < 2; ++side) {
      const int x =
          merge[static_cast<std::ptrdiff_t>(r - 1) + side * static_cast<std::ptrdiff_t>(n - 1)];
      const bool leaf = x < 0 && x >= -n;
      const bool earlier = x > 0 && x < r;
      if (!leaf && !earlier) return false;
      const std::size_t slot =
          leaf ? static_cast<std::size_t>(-x - 1) : static_cast<std::size_t>(n + x);
      if (used[slot]) return false;
      used[slot] = 1;
    }
  }
  return true;  // n - 1 merges of 2 distinct members: every leaf is used
}

void OptimalLeafOrder(int n, const int* merge, const double* dist, int* order) {
  const Tree tree(n, merge);
  Costs costs(tree, n, dist);
  for (int r = 1; r < n; ++r) costs.Merge(r);
  // The root's order runs from its first child into its second (its
  // reverse costs the same); on ties the earliest start and the latest
  // end, as the tree's own order has them.
  const int root = tree.root();
  const Range ra = tree.range(tree.Child(root, 0));
  const Range rb = tree.range(tree.Child(root, 1));
  int best_p = ra.begin;
  int best_q = rb.end - 1;
  double best = kInfinity;
  for (int p = ra.begin; p < ra.end; ++p) {
    for (int q = rb.end - 1; q >= rb.begin; --q) {
      if (costs.Cost(p, q) < best) {
        best = costs.Cost(p, q);
        best_p = p;
        best_q = q;
      }
    }
  }
  Emit(tree, costs, best_p, best_q, order);
}

}  // namespace heatclust
