#include "agglomerative/internal/hclust.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "agglomerative/extract.h"
#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/hclust_member_order.h"
#include "agglomerative/internal/height.h"
#include "agglomerative/internal/nearest_pairs.h"
#include "agglomerative/internal/single_linkage.h"

namespace heatclust {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The clusters of the dimension, at the positions of the items they grew
// from: a merge of positions a < b keeps the union at b, as Agl does.
struct Clusters {
  Clusters(int n, double* dist)
      : count(n),
        d(n, dist),
        nearest(n),
        next_active(static_cast<std::size_t>(n)),
        prev_active(static_cast<std::size_t>(n)),
        member(static_cast<std::size_t>(n)),
        size(static_cast<std::size_t>(n), 1.0),
        column(static_cast<std::size_t>(n)),
        links(static_cast<std::size_t>(n), Link{0, 0}) {
    for (int p = 0; p < n; ++p) {
      next_active[p] = p + 1;
      prev_active[p] = p - 1;
      member[p] = -(p + 1);
    }
    stack.reserve(static_cast<std::size_t>(n) + 1);
  }

  void Unlink(int a) {
    const int before = prev_active[a];
    const int after = next_active[a];
    if (before >= 0) {
      next_active[before] = after;
    } else {
      first_active = after;
    }
    if (after < count) prev_active[after] = before;
  }

  int count;
  CondensedTriangle d;
  NearestPairs nearest;
  std::vector<int> next_active;  // the next active position, or count
  std::vector<int> prev_active;  // the previous one, or -1
  int first_active = 0;
  std::vector<int> member;     // R's number of the cluster at each position
  std::vector<double> size;    // R keeps member counts as reals
  std::vector<double> column;  // a merge's new values at earlier positions
  std::vector<Link> links;     // element r: merge r, in R's member order
  std::vector<int> stack;
};

// The union of a and b replaces b; a's entries in earlier rows become NaN,
// which is never a candidate, and a's own row is never read again.
template <int kMethod>
void Update(Clusters& c, int a, int b) {
  const double sa = c.size[a];
  const double sb = c.size[b];
  CondensedTriangle& D = c.d;
  const double dAB = D.at(a, b);
  const int* next = c.next_active.data();
  const double* size = c.size.data();
  double* column = c.column.data();
  int l = c.first_active;
  for (; l < a; l = next[l]) {
    double& la = D.at(l, a);
    double& lb = D.at(l, b);
    const double updated = HclustUpdate<kMethod>(la, lb, dAB, sa, sb, size[l]);
    lb = updated;
    la = kNaN;
    column[l] = updated;
  }
  const double* row_a = D.row(a);
  for (l = next[a]; l < b; l = next[l]) {
    double& lb = D.at(l, b);
    const double updated = HclustUpdate<kMethod>(row_a[l - a - 1], lb, dAB, sa, sb, size[l]);
    lb = updated;
    column[l] = updated;
  }
  double* row_b = D.row(b);
  for (l = next[b]; l < c.count; l = next[l]) {
    row_b[l - b - 1] =
        HclustUpdate<kMethod>(row_a[l - a - 1], row_b[l - b - 1], dAB, sa, sb, size[l]);
  }
  for (l = c.first_active; l < b; l = next[l]) {
    if (l != a) c.nearest.Offer(l, b, column[l], a, D);
  }
}

void Update(Clusters& c, int a, int b, int method) {
  switch (method) {
    case kHclustSingle:
      return Update<kHclustSingle>(c, a, b);
    case kHclustComplete:
      return Update<kHclustComplete>(c, a, b);
    case kHclustAverage:
      return Update<kHclustAverage>(c, a, b);
    case kHclustMcquitty:
      return Update<kHclustMcquitty>(c, a, b);
    case kHclustMedian:
      return Update<kHclustMedian>(c, a, b);
    case kHclustCentroid:
      return Update<kHclustCentroid>(c, a, b);
    default:  // both Ward rules
      return Update<kHclustWardD>(c, a, b);
  }
}

// When no pair is a candidate any more (every remaining value NaN,
// infinite or the largest double), the two lowest active positions merge.
ClosestPair Forced(const Clusters& c) {
  const int a = c.first_active;
  return ClosestPair{kForcedDistance, a, c.next_active[a]};
}

}  // namespace

void Hclust(int n, int method, double* dist, int* merge, double* height, int* order) {
  if (method == kHclustSingle && SingleLinkageBySpanningTree(n, dist, merge, height, order)) return;
  Clusters c(n, dist);
  if (method == kHclustWardD2) {
    for (std::size_t i = 0; i < c.d.size(); ++i) dist[i] = dist[i] * dist[i];
  }
  c.nearest.Build(c.d);
  const std::ptrdiff_t merges = n - 1;
  for (int r = 1; r <= merges; ++r) {
    ClosestPair best = c.nearest.Top(c.d);
    if (best.first < 0) best = Forced(c);
    const int a = best.first;
    const int b = best.second;
    const Link link = InROrder(c.member[a], c.member[b]);
    c.links[r] = link;
    merge[r - 1] = link.first;
    merge[merges + r - 1] = link.second;
    height[r - 1] = method == kHclustWardD2 ? std::sqrt(best.value) : best.value;

    Update(c, a, b, method);
    c.nearest.Remove(a);
    c.nearest.Rescan(b, c.d);
    c.member[b] = r;
    c.size[b] = c.size[a] + c.size[b];
    c.Unlink(a);
  }
  ExtractWithStack(c.links.data(), order, n - 1, c.stack);
}

}  // namespace heatclust
