// SPDX-License-Identifier: MIT
#include "agglomerative/internal/single_linkage.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include "agglomerative/extract.h"
#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/hclust_member_order.h"
#include "agglomerative/internal/simd/pair_sums.h"
#include "agglomerative/internal/thread_team.h"

namespace heatclust {
namespace {

// Exactly the values the closest-pair loop may choose.
bool IsCandidate(double v) { return v < std::numeric_limits<double>::max(); }

using Edge = TreeEdge;

int Find(std::vector<int>& parent, int x) {
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

// Edges ordered by weight, then by their items: a strict order, so that the
// cheapest edges of all components never close a cycle.
bool Lighter(double v, int a, int b, const Edge& e) {
  return e.a < 0 || v < e.weight || (v == e.weight && (a < e.a || (a == e.a && b < e.b)));
}

// One member's cheapest edge of each component, over the rows it read.
using Cheapest = std::vector<Edge>;

// The cheapest edge from each row of [rows.begin, rows.end) to another
// component, and from every later item to row's component, kept in `cheapest`
// (indexed by component): each row is read once, in storage order.
void ScanRows(int n, const double* dist, simd::PairRows rows, const std::vector<int>& label,
              Cheapest& cheapest) {
  const int last = rows.end < n - 1 ? rows.end : n - 1;
  const double* row = dist + CondensedTriangle::RowStart(n, rows.begin);
  for (int i = rows.begin; i < last; ++i) {
    const int ci = label[static_cast<std::size_t>(i)];
    Edge own = cheapest[static_cast<std::size_t>(ci)];  // ci's, while row i is read
    for (int j = i + 1; j < n; ++j) {
      const double v = row[j - i - 1];
      const int cj = label[static_cast<std::size_t>(j)];
      if (cj == ci || !IsCandidate(v)) continue;
      if (Lighter(v, i, j, own)) own = Edge{v, i, j};
      Edge& theirs = cheapest[static_cast<std::size_t>(cj)];
      if (Lighter(v, i, j, theirs)) theirs = Edge{v, i, j};
    }
    cheapest[static_cast<std::size_t>(ci)] = own;
    row += n - i - 1;
  }
}

// Boruvka's algorithm on the candidate pairs: each round streams through
// the condensed array once and joins every component to its nearest one,
// so the rounds are few and read memory in sequence. The rows of a round
// are shared out among the team, each member keeping its own cheapest
// edges; Lighter is a strict order, so the least of the members' edges is
// the one a single pass finds, whoever read which rows.
// Returns false when the candidate pairs do not connect every item.
bool SpanningTree(int n, const double* dist, Workers& workers, std::vector<Edge>& edges) {
  const std::size_t nn = static_cast<std::size_t>(n);
  const int parts = workers.PartsFor(CondensedTriangle::PairCount(n));
  const int members = parts > 1 ? workers.size() : 1;
  std::vector<int> parent(nn);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<int> label(parent);  // each item's component, for this round
  std::vector<Cheapest> cheapest(static_cast<std::size_t>(members), Cheapest(nn));
  int components = n;
  while (components > 1) {
    for (Cheapest& mine : cheapest) std::fill(mine.begin(), mine.end(), Edge{0.0, -1, -1});
    workers.team.ForEach(parts, [&](int part, int member) {
      ScanRows(n, dist, Workers::RowShare(n, part, parts), label,
               cheapest[static_cast<std::size_t>(member)]);
    });
    Cheapest& least = cheapest[0];
    for (int member = 1; member < members; ++member) {
      const Cheapest& theirs = cheapest[static_cast<std::size_t>(member)];
      for (std::size_t c = 0; c < nn; ++c) {
        const Edge& e = theirs[c];
        if (e.a >= 0 && Lighter(e.weight, e.a, e.b, least[c])) least[c] = e;
      }
    }
    const int before = components;
    for (std::size_t c = 0; c < nn; ++c) {
      const Edge& e = least[c];
      if (e.a < 0) continue;
      const int x = Find(parent, e.a);
      const int y = Find(parent, e.b);
      if (x == y) continue;  // both components chose this edge
      parent[static_cast<std::size_t>(x)] = y;
      edges.push_back(e);
      --components;
    }
    if (components == before) return false;  // no candidate pair between components
    for (int i = 0; i < n; ++i) label[static_cast<std::size_t>(i)] = Find(parent, i);
  }
  return true;
}

// The tree's weights, for asking whether a value equals one of them (both
// zeros count as one value, as they compare equal).
class WeightSet {
 public:
  explicit WeightSet(const std::vector<Edge>& edges) {
    std::size_t size = 1;
    while (size < 2 * edges.size()) size *= 2;
    slots_.assign(size, std::numeric_limits<double>::quiet_NaN());
    mask_ = size - 1;
    for (const Edge& e : edges) {
      std::size_t s = Slot(e.weight);
      while (slots_[s] == slots_[s]) s = (s + 1) & mask_;  // NaN marks a free slot
      slots_[s] = e.weight;
    }
  }

  bool Contains(double v) const {
    for (std::size_t s = Slot(v);; s = (s + 1) & mask_) {
      if (slots_[s] == v) return true;
      if (slots_[s] != slots_[s]) return false;
    }
  }

 private:
  std::size_t Slot(double v) const {
    std::uint64_t bits = 0;
    if (v != 0.0) std::memcpy(&bits, &v, sizeof bits);
    bits ^= bits >> 29;
    bits *= 0xbf58476d1ce4e5b9ULL;
    bits ^= bits >> 32;
    return static_cast<std::size_t>(bits) & mask_;
  }

  std::vector<double> slots_;
  std::size_t mask_ = 0;
};

// Whether each of the tree's weights, all different, is unique among the
// candidate values: then each merge of the closest-pair loop has exactly
// one pair to choose. The parts count the matches in their own ranges; a
// sum does not depend on who counted what.
bool WeightsAreUnique(int n, const double* dist, const std::vector<Edge>& edges, Workers& workers) {
  const WeightSet weights(edges);
  const auto [low, high] = std::minmax_element(
      edges.begin(), edges.end(), [](const Edge& x, const Edge& y) { return x.weight < y.weight; });
  const double least = low->weight;
  const double most = high->weight;
  const std::size_t pairs = CondensedTriangle::PairCount(n);
  const int parts = workers.PartsFor(pairs);
  const std::size_t allowed = edges.size();
  std::atomic<std::size_t> matches{0};
  workers.team.ForEach(parts, [&](int part, int) {
    const Share share = EvenShare(pairs, part, parts);
    std::size_t found = 0;
    for (std::size_t i = share.begin; i < share.end; ++i) {
      const double v = dist[i];
      if (v >= least && v <= most && weights.Contains(v) && ++found > allowed) break;
    }
    matches.fetch_add(found, std::memory_order_relaxed);
  });
  return matches.load(std::memory_order_relaxed) ==
         allowed;  // each weight matched its own pair only
}

}  // namespace

bool SingleLinkageBySpanningTree(int n, const double* dist, int* merge, double* height, int* order,
                                 Workers& workers) {
  std::vector<Edge> edges;
  edges.reserve(static_cast<std::size_t>(n) - 1);
  if (!SpanningTree(n, dist, workers, edges)) return false;
  std::sort(edges.begin(), edges.end(),
            [](const Edge& x, const Edge& y) { return x.weight < y.weight; });
  for (std::size_t e = 1; e < edges.size(); ++e) {
    if (edges[e].weight == edges[e - 1].weight) return false;  // two tree edges tie
  }
  if (!WeightsAreUnique(n, dist, edges, workers)) return false;
  MergesFromForest(n, edges, merge, height, order);
  return true;
}

void MergesFromForest(int n, const std::vector<TreeEdge>& edges, int* merge, double* height,
                      int* order) {
  const std::size_t nn = static_cast<std::size_t>(n);
  std::vector<int> parent(nn);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<int> member(nn);  // R's number of each root's cluster
  for (int p = 0; p < n; ++p) member[p] = -(p + 1);
  std::vector<Link> links(nn, Link{0, 0});
  std::vector<int> stack;
  stack.reserve(nn + 1);
  std::vector<int> highest;  // each tree's highest item, for the forced merges
  const std::ptrdiff_t merges = n - 1;
  const int joined = static_cast<int>(edges.size());
  for (int r = 1; r <= joined; ++r) {
    const Edge& e = edges[static_cast<std::size_t>(r - 1)];
    const int x = Find(parent, e.a);
    const int y = Find(parent, e.b);
    links[r] = InROrder(member[x], member[y]);
    parent[x] = y;
    member[y] = r;
  }
  if (joined < merges) {
    // A tree's highest item is the first, scanning down, of its root.
    std::vector<char> seen(nn, 0);
    for (int p = n - 1; p >= 0; --p) {
      const int root = Find(parent, p);
      if (seen[root] != 0) continue;
      seen[root] = 1;
      highest.push_back(p);
    }
    std::reverse(highest.begin(), highest.end());
    int r = joined;
    int united = Find(parent, highest[0]);
    for (std::size_t t = 1; t < highest.size(); ++t) {
      const int y = Find(parent, highest[t]);
      ++r;
      links[r] = InROrder(member[united], member[y]);
      parent[united] = y;
      member[y] = r;
      united = y;
    }
  }
  // Everything is decided; only now are the outputs written.
  for (int r = 1; r <= merges; ++r) {
    merge[r - 1] = links[r].first;
    merge[merges + r - 1] = links[r].second;
    height[r - 1] = r <= joined ? edges[static_cast<std::size_t>(r - 1)].weight
                                : std::numeric_limits<double>::infinity();
  }
  ExtractWithStack(links.data(), order, n - 1, stack);
}

}  // namespace heatclust
