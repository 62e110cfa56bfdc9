#include "agglomerative/internal/data_single_linkage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "agglomerative/internal/live_positions.h"
#include "agglomerative/internal/pair_metrics.h"
#include "agglomerative/internal/row_distances.h"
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

  int n;
  int m;
  const double* data;
  int metric;
  std::vector<char> clean;
  std::vector<double> prepared;
  std::vector<double> root;
  const double* values = nullptr;
};

// The row the tree has just reached, gathered once for the pass.
struct Pivot {
  explicit Pivot(int m) : basis(static_cast<std::size_t>(m)), row(static_cast<std::size_t>(m)) {}
  int item = -1;
  std::vector<double> basis;
  std::vector<double> row;
};

// A member's scratch for the pairs with missing values.
struct Scratch {
  explicit Scratch(int m) : pair(m), other(static_cast<std::size_t>(m)) {}
  PairScratch pair;
  std::vector<double> other;
};

// Distance between the pivot and row j, the bits RowDistances stores for
// the pair: the same sum in the same coordinate order (each step is
// symmetric in its two values), or the same missing-value rule with the
// earlier row first.
template <int kMetric>
double PivotDistance(const Basis& b, const Pivot& v, int j, Scratch& s) {
  const int lo = std::min(v.item, j);
  const int hi = std::max(v.item, j);
  if (b.clean[v.item] && b.clean[j]) {
    double sum = StartSum<kMetric>();
    const double* column = b.values + j;
    for (int t = 0; t < b.m; ++t) {
      sum = CleanStep<kMetric>(sum, v.basis[t], column[static_cast<std::size_t>(t) * b.n]);
    }
    return FinishSum<kMetric>(sum, b.RootOf(lo), b.RootOf(hi));
  }
  const double* other = b.Gather(b.data, j, s.other.data());
  const double* x = lo == v.item ? v.row.data() : other;
  const double* y = lo == v.item ? other : v.row.data();
  return MissingPairDistance(kMetric, x, y, b.m, s.pair);
}

// The least (key, item) of a part, an order-free choice.
struct Nearest {
  double key = std::numeric_limits<double>::infinity();
  int item = -1;
};
bool Closer(const Nearest& x, const Nearest& y) {
  return x.key < y.key || (x.key == y.key && x.item >= 0 && (y.item < 0 || x.item < y.item));
}

// kNone: the least value that is no edge. The Euclidean tree is grown on
// squared sums, whose square roots are the distances (sqrt is monotone, so
// the tree is one for the distances too), with every sum up to the largest
// double an edge, as its root is.
template <int kMetric, bool kSquared>
void GrowForest(const Basis& b, std::vector<TreeEdge>& edges, int threads) {
  constexpr double kNone = kSquared ? std::numeric_limits<double>::infinity() : kNoEdge;
  const int n = b.n;
  LivePositions left(n);
  std::vector<double> key(static_cast<std::size_t>(n), kNone);  // least edge to the forest
  std::vector<int> from(static_cast<std::size_t>(n), -1);
  ThreadTeam team(threads);
  const int parts = team.size();
  std::vector<Nearest> nearest(static_cast<std::size_t>(parts));
  std::vector<Scratch> scratch(static_cast<std::size_t>(parts), Scratch(b.m));
  Pivot v(b.m);
  v.item = 0;
  for (int reached = 1; reached < n; ++reached) {
    left.Remove(v.item);
    b.Gather(b.values, v.item, v.basis.data());
    b.Gather(b.data, v.item, v.row.data());
    const int slots = left.slots();
    team.ForEach(parts, [&](int part, int member) {
      const Share share = EvenShare(static_cast<std::size_t>(slots), part, parts);
      Nearest best;
      Scratch& s = scratch[static_cast<std::size_t>(member)];
      for (std::size_t slot = share.begin; slot < share.end; ++slot) {
        const int j = left.at(static_cast<int>(slot));
        if (!left.live(j)) continue;
        const double d = PivotDistance<kMetric>(b, v, j, s);
        if (d < key[j]) {  // NaN, +infinity and kNone are no edge
          key[j] = d;
          from[j] = v.item;
        }
        const Nearest here{key[j], j};
        if (key[j] < kNone && Closer(here, best)) best = here;
      }
      nearest[static_cast<std::size_t>(part)] = best;
    });
    Nearest next;
    for (const Nearest& found : nearest) {
      if (Closer(found, next)) next = found;
    }
    if (next.item < 0) {
      v.item = left.First();  // no edge leaves this tree: start the next
      continue;
    }
    v.item = next.item;
    edges.push_back(
        TreeEdge{next.key, std::min(from[v.item], v.item), std::max(from[v.item], v.item)});
  }
}

}  // namespace

void SingleLinkageFromData(int n, int m, const double* data, int metric, int* merge, double* height,
                           int* order, int threads) {
  const Basis basis(n, m, data, metric);
  std::vector<TreeEdge> edges;
  edges.reserve(static_cast<std::size_t>(n) - 1);
  switch (metric) {
    case kMetricEuclidean:
      GrowForest<kMetricSqEuclidean, true>(basis, edges, threads);
      for (TreeEdge& e : edges) e.weight = std::sqrt(e.weight);
      break;
    case kMetricSqEuclidean:
      GrowForest<kMetricSqEuclidean, false>(basis, edges, threads);
      break;
    case kMetricManhattan:
      GrowForest<kMetricManhattan, false>(basis, edges, threads);
      break;
    case kMetricMaximum:
      GrowForest<kMetricMaximum, false>(basis, edges, threads);
      break;
    case kMetricCorrelation:
      GrowForest<kMetricCorrelation, false>(basis, edges, threads);
      break;
    case kMetricAbsCorrelation:
      GrowForest<kMetricAbsCorrelation, false>(basis, edges, threads);
      break;
    case kMetricSpearman:
      GrowForest<kMetricSpearman, false>(basis, edges, threads);
      break;
    default:
      GrowForest<kMetricCosine, false>(basis, edges, threads);
      break;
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
