// SPDX-License-Identifier: MIT
#include "agglomerative/internal/data_single_linkage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "agglomerative/internal/pair_metrics.h"
#include "agglomerative/internal/row_distances.h"
#include "agglomerative/internal/simd/block_sums.h"
#include "agglomerative/internal/single_linkage.h"
#include "agglomerative/internal/thread_team.h"

namespace heatclust {
namespace {

constexpr double kNoEdge = std::numeric_limits<double>::max();

std::size_t At(int i, int t, int n) {
  return static_cast<std::size_t>(i) + static_cast<std::size_t>(t) * static_cast<std::size_t>(n);
}

// The rows as RowDistances sums their clean pairs, column-major: the data
// itself for the Minkowski family, prepared rows for the coefficients.
struct Basis {
  Basis(int rows, int cols, const double* matrix, int metric_code)
      : n(rows), m(cols), data(matrix), metric(metric_code), clean(static_cast<std::size_t>(rows)) {
    std::vector<double> row(static_cast<std::size_t>(cols));
    if (!IsCoefficient(metric)) {
      for (int i = 0; i < n; ++i) clean[i] = IsFiniteRow(Gather(data, i, row.data()), m);
      values = data;
      return;
    }
    prepared.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
    root.resize(static_cast<std::size_t>(n));
    std::vector<double> ready(static_cast<std::size_t>(cols));
    PairScratch s(cols);
    for (int i = 0; i < n; ++i) {
      clean[i] =
          PrepareCoefficientRow(metric, Gather(data, i, row.data()), m, ready.data(), &root[i], s);
      if (!clean[i]) continue;
      for (int t = 0; t < m; ++t) prepared[At(i, t, n)] = ready[t];
    }
    values = prepared.data();
  }

  const double* Gather(const double* matrix, int i, double* row) const {
    for (int t = 0; t < m; ++t) row[t] = matrix[At(i, t, n)];
    return row;
  }
  double RootOf(int i) const { return root.empty() ? 0.0 : root[i]; }
  // The prepared copy, once the rows not reached hold it.
  void Release() {
    std::vector<double>().swap(prepared);
    values = nullptr;
  }

  int n;
  int m;
  const double* data;
  int metric;
  std::vector<char> clean;
  std::vector<double> prepared;
  std::vector<double> root;
  const double* values = nullptr;
};

constexpr int kLanes = simd::kBlockRows;

// The rows the tree has not reached, compacted (a reached row's slot takes
// the last one's), their sums' basis interleaved by blocks of kLanes rows
// as RowDistances' panels are, so that the distances to a block are summed
// side by side, each lane in ascending coordinate order. Removal order
// does not matter: every choice below is by (key, item).
struct Remaining {
  explicit Remaining(const Basis& b)
      : m(b.m),
        count(b.n),
        panel((static_cast<std::size_t>(b.n) + kLanes - 1) / kLanes * kLanes *
              static_cast<std::size_t>(b.m)),
        item(static_cast<std::size_t>(b.n)),
        key(static_cast<std::size_t>(b.n)),
        from(static_cast<std::size_t>(b.n), -1),
        clean(b.clean) {
    for (int s = 0; s < count; ++s) {
      item[s] = s;
      if (!clean[s]) continue;
      for (int t = 0; t < m; ++t) Value(s, t) = b.values[At(s, t, b.n)];
    }
  }

  double& Value(int s, int t) { return panel[Lane(s) + static_cast<std::size_t>(kLanes) * t]; }
  double Value(int s, int t) const { return panel[Lane(s) + static_cast<std::size_t>(kLanes) * t]; }
  std::size_t Lane(int s) const {
    return static_cast<std::size_t>(s / kLanes) * kLanes * static_cast<std::size_t>(m) +
           static_cast<std::size_t>(s % kLanes);
  }
  const double* Block(int block) const {
    return panel.data() + static_cast<std::size_t>(block) * kLanes * static_cast<std::size_t>(m);
  }

  void Remove(int s) {
    const int last = --count;
    if (s == last) return;
    for (int t = 0; t < m; ++t) Value(s, t) = Value(last, t);
    item[s] = item[last];
    key[s] = key[last];
    from[s] = from[last];
    clean[s] = clean[last];
  }

  int m;
  int count;
  std::vector<double> panel;
  std::vector<int> item;
  std::vector<double> key;  // least edge to the forest
  std::vector<int> from;    // its other end, -1 for none
  std::vector<char> clean;
};

// The row the tree has just reached, gathered once for the pass.
struct Pivot {
  explicit Pivot(int m) : basis(static_cast<std::size_t>(m)), row(static_cast<std::size_t>(m)) {}
  int item = -1;
  bool clean = false;
  std::vector<double> basis;
  std::vector<double> row;
};

// A member's scratch for the pairs with missing values.
struct Scratch {
  explicit Scratch(int m) : pair(m), other(static_cast<std::size_t>(m)) {}
  PairScratch pair;
  std::vector<double> other;
};

// The distance that RowDistances stores for the pair of the pivot and row
// j, from its clean sum, or by its missing-value rule with the earlier row
// first (each clean step being symmetric in its two values, either row may
// lead the sum).
template <int kMetric>
double Finish(const Basis& b, const Pivot& v, int j, double sum) {
  return FinishSum<kMetric>(sum, b.RootOf(std::min(v.item, j)), b.RootOf(std::max(v.item, j)));
}

template <int kMetric>
double MissingDistance(const Basis& b, const Pivot& v, int j, Scratch& s) {
  const double* other = b.Gather(b.data, j, s.other.data());
  const bool first = v.item < j;
  return MissingPairDistance(kMetric, first ? v.row.data() : other, first ? other : v.row.data(),
                             b.m, s.pair);
}

// The distances from the pivot to the rows of one block.
template <int kMetric>
void BlockDistances(const Basis& b, const Remaining& left, const Pivot& v, int block, double* out,
                    Scratch& s) {
  const int first = block * kLanes;
  const int lanes = std::min(kLanes, left.count - first);
  bool all_clean = v.clean && lanes == kLanes;
  for (int k = 0; k < lanes && all_clean; ++k) all_clean = left.clean[first + k] != 0;
  if (all_clean) {
    double sums[kLanes];
    simd::BlockSums(kMetric, v.basis.data(), left.Block(block), b.m, StartSum<kMetric>(), sums);
    for (int k = 0; k < kLanes; ++k) out[k] = Finish<kMetric>(b, v, left.item[first + k], sums[k]);
    return;
  }
  for (int k = 0; k < lanes; ++k) {
    const int slot = first + k;
    const int j = left.item[slot];
    if (!v.clean || !left.clean[slot]) {
      out[k] = MissingDistance<kMetric>(b, v, j, s);
      continue;
    }
    double sum = StartSum<kMetric>();
    for (int t = 0; t < b.m; ++t) sum = CleanStep<kMetric>(sum, v.basis[t], left.Value(slot, t));
    out[k] = Finish<kMetric>(b, v, j, sum);
  }
}

// The least (key, item) of a part, an order-free choice, and its slot.
struct Nearest {
  double key = std::numeric_limits<double>::infinity();
  int item = -1;
  int slot = -1;
};
bool Closer(const Nearest& x, const Nearest& y) {
  return x.key < y.key || (x.key == y.key && x.item >= 0 && (y.item < 0 || x.item < y.item));
}

// kNone: the least value that is no edge. The Euclidean tree is grown on
// squared sums, whose square roots are the distances (sqrt is monotone, so
// the tree is one for the distances too), with every sum up to the largest
// double an edge, as its root is.
template <int kMetric, bool kSquared>
void GrowForest(Basis& b, std::vector<TreeEdge>& edges, int threads) {
  constexpr double kNone = kSquared ? std::numeric_limits<double>::infinity() : kNoEdge;
  Remaining left(b);
  b.Release();  // the panel holds the basis from here on
  std::fill(left.key.begin(), left.key.end(), kNone);
  ThreadTeam team(threads);
  const int parts = team.size();
  std::vector<Nearest> nearest(static_cast<std::size_t>(parts));
  std::vector<Scratch> scratch(static_cast<std::size_t>(parts), Scratch(b.m));
  Pivot v(b.m);
  int slot = 0;  // the pivot's
  while (left.count > 1) {
    v.item = left.item[slot];
    v.clean = left.clean[slot] != 0;
    for (int t = 0; t < b.m; ++t) v.basis[t] = left.Value(slot, t);
    b.Gather(b.data, v.item, v.row.data());
    if (left.from[slot] >= 0) {
      edges.push_back(TreeEdge{left.key[slot], std::min(left.from[slot], v.item),
                               std::max(left.from[slot], v.item)});
    }
    left.Remove(slot);
    const int blocks = (left.count + kLanes - 1) / kLanes;
    team.ForEach(parts, [&](int part, int member) {
      const Share share = EvenShare(static_cast<std::size_t>(blocks), part, parts);
      Nearest best;
      Scratch& s = scratch[static_cast<std::size_t>(member)];
      double d[kLanes];
      for (std::size_t block = share.begin; block < share.end; ++block) {
        const int first = static_cast<int>(block) * kLanes;
        BlockDistances<kMetric>(b, left, v, static_cast<int>(block), d, s);
        const int lanes = std::min(kLanes, left.count - first);
        for (int k = 0; k < lanes; ++k) {
          const int at = first + k;
          double& key = left.key[at];
          if (d[k] < key) {  // NaN, +infinity and kNone are no edge
            key = d[k];
            left.from[at] = v.item;
          }
          const Nearest here{key, left.item[at], at};
          if (key < kNone && Closer(here, best)) best = here;
        }
      }
      nearest[static_cast<std::size_t>(part)] = best;
    });
    Nearest next;
    for (const Nearest& found : nearest) {
      if (Closer(found, next)) next = found;
    }
    if (next.item >= 0) {
      slot = next.slot;
      continue;
    }
    // No edge leaves this tree: the lowest row left starts the next one.
    slot = static_cast<int>(std::min_element(left.item.begin(), left.item.begin() + left.count) -
                            left.item.begin());
  }
  if (left.count == 1 && left.from[0] >= 0) {
    edges.push_back(TreeEdge{left.key[0], std::min(left.from[0], left.item[0]),
                             std::max(left.from[0], left.item[0])});
  }
}

}  // namespace

void SingleLinkageFromData(int n, int m, const double* data, int metric, int* merge, double* height,
                           int* order, int threads) {
  Basis basis(n, m, data, metric);
  std::vector<TreeEdge> edges;
  edges.reserve(static_cast<std::size_t>(n) - 1);
  if (metric == kMetricEuclidean) {
    // Grown on the squared sums (sqrt is monotone), rooted at the end: the
    // bits RowDistances stores.
    GrowForest<kMetricSqEuclidean, true>(basis, edges, threads);
    for (TreeEdge& e : edges) e.weight = std::sqrt(e.weight);
  } else {
    WithMetric(metric,
               [&](auto code) { GrowForest<decltype(code)::value, false>(basis, edges, threads); });
  }
  // The closest-pair loop merges along the least edge left; equal weights
  // go by their items, the earlier pair first.
  std::sort(edges.begin(), edges.end(), [](const TreeEdge& x, const TreeEdge& y) {
    return x.weight < y.weight ||
           (x.weight == y.weight && (x.a < y.a || (x.a == y.a && x.b < y.b)));
  });
  MergesFromForest(n, edges, merge, height, order);
}

}  // namespace heatclust
