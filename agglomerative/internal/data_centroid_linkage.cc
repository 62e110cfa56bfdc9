#include "agglomerative/internal/data_centroid_linkage.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "agglomerative/extract.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/hclust_member_order.h"
#include "agglomerative/internal/live_positions.h"
#include "agglomerative/internal/thread_team.h"

namespace heatclust {
namespace {

// Never a candidate, as in Hclust: this value, NaN and +infinity.
constexpr double kNone = std::numeric_limits<double>::max();

// A position's nearest later partner, or a pass's least pair.
struct Candidate {
  double value = kNone;
  int first = -1;
  int second = -1;
};

// Whether x comes before y in a scan by ascending position: less, or
// equal and earlier. Parts cover disjoint positions, so combining their
// results by this rule is order-free.
bool Earlier(const Candidate& x, const Candidate& y) {
  if (!(x.value < kNone)) return false;
  return y.first < 0 || x.value < y.value ||
         (x.value == y.value && (x.first < y.first || (x.first == y.first && x.second < y.second)));
}

class Clusters {
 public:
  Clusters(int rows, int cols, const double* data, int method_code)
      : n(rows),
        m(cols),
        method(method_code),
        centroid(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)),
        size(static_cast<std::size_t>(rows), 1.0),
        nearest(static_cast<std::size_t>(rows)),
        member(static_cast<std::size_t>(rows)),
        live(rows) {
    for (int i = 0; i < n; ++i) {
      double* c = Row(i);
      for (int t = 0; t < m; ++t) {
        c[t] = data[static_cast<std::size_t>(i) + static_cast<std::size_t>(t) * n];
      }
      member[i] = -(i + 1);
    }
  }

  double* Row(int p) {
    return centroid.data() + static_cast<std::size_t>(p) * static_cast<std::size_t>(m);
  }
  const double* Row(int p) const {
    return centroid.data() + static_cast<std::size_t>(p) * static_cast<std::size_t>(m);
  }

  // Hclust's value for the pair: with no coordinate, RowDistances' NaN.
  double Value(int p, int q) const {
    if (m == 0) return std::numeric_limits<double>::quiet_NaN();
    const double* x = Row(p);
    const double* y = Row(q);
    double sum = 0.0;
    for (int t = 0; t < m; ++t) {
      const double dev = x[t] - y[t];
      sum = sum + dev * dev;
    }
    if (method != kHclustWardD2) return sum;
    const double s = size[p];
    const double t = size[q];
    return 2.0 * s * t / (s + t) * sum;
  }

  // The first least value over the live q > p: Hclust's nearest partner.
  Candidate Scan(int p) const {
    Candidate best{kNone, p, -1};
    for (int slot = live.SlotAfter(p); slot < live.slots(); ++slot) {
      const int q = live.at(slot);
      if (!live.live(q)) continue;
      const double v = Value(p, q);
      if (v < best.value) best = Candidate{v, p, q};
    }
    return best;
  }

  // Cluster a joins b (a < b) at b.
  void Join(int a, int b) {
    double* x = Row(a);
    double* y = Row(b);
    const double s = size[a];
    const double t = size[b];
    for (int k = 0; k < m; ++k) {
      y[k] = method == kHclustMedian ? (x[k] + y[k]) / 2.0 : (s * x[k] + t * y[k]) / (s + t);
    }
    size[b] = s + t;
    live.Remove(a);
  }

  int n;
  int m;
  int method;
  std::vector<double> centroid;  // row-major, one row per position
  std::vector<double> size;
  std::vector<Candidate> nearest;
  std::vector<int> member;  // R's number of each position's cluster
  LivePositions live;
};

// One part's findings in a pass. Rescans are left for after the pass when
// they fit here: a rescan costs a pass of its own, which the team shares.
constexpr int kPending = 16;
struct PartResult {
  Candidate top;      // the least pair of the part's positions not pending
  Candidate partner;  // the merged position's least later pair in the part
  int pending[kPending];
  int waiting = 0;
};

// The first least pair (p, q) over the live q > p, on the whole team when
// the row is long enough to share.
Candidate SharedScan(const Clusters& c, int p, ThreadTeam& team, std::vector<PartResult>& results,
                     int share_from) {
  const int first = c.live.SlotAfter(p);
  const int count = c.live.slots() - first;
  const int parts = static_cast<int>(results.size());
  if (parts == 1 || count < share_from) return c.Scan(p);
  team.ForEach(parts, [&](int part, int) {
    const Share share = EvenShare(static_cast<std::size_t>(count), part, parts);
    Candidate best{kNone, p, -1};
    for (std::size_t slot = share.begin; slot < share.end; ++slot) {
      const int q = c.live.at(first + static_cast<int>(slot));
      if (!c.live.live(q)) continue;
      const double v = c.Value(p, q);
      if (v < best.value) best = Candidate{v, p, q};
    }
    results[static_cast<std::size_t>(part)].partner = best;
  });
  Candidate best{kNone, p, -1};
  for (const PartResult& r : results) {
    if (r.partner.value < best.value) best = r.partner;  // parts in position order
  }
  return best;
}

// After a joined b: earlier positions whose partner was a or b are
// rescanned, the others offered b; b's own partner is found in the same
// pass. Returns the least pair of all.
Candidate UpdatePass(Clusters& c, int a, int b, ThreadTeam& team, std::vector<PartResult>& results,
                     int share_from) {
  const int parts = static_cast<int>(results.size());
  const int slots = c.live.slots();
  team.ForEach(parts, [&](int part, int) {
    const Share share = EvenShare(static_cast<std::size_t>(slots), part, parts);
    PartResult& result = results[static_cast<std::size_t>(part)];
    result.top = Candidate{};
    result.partner = Candidate{kNone, b, -1};
    result.waiting = 0;
    for (std::size_t slot = share.begin; slot < share.end; ++slot) {
      const int p = c.live.at(static_cast<int>(slot));
      if (!c.live.live(p) || p == b) continue;
      Candidate& own = c.nearest[p];
      if (p > b) {
        const double v = c.Value(b, p);
        if (v < result.partner.value) result.partner = Candidate{v, b, p};
      } else if (own.second == a || own.second == b) {
        if (result.waiting < kPending) {
          result.pending[result.waiting++] = p;
          continue;
        }
        own = c.Scan(p);
      } else {
        const double v = c.Value(p, b);
        if (v < kNone && (v < own.value || (v == own.value && b < own.second))) {
          own = Candidate{v, p, b};
        }
      }
      if (Earlier(own, result.top)) result.top = own;
    }
  });
  Candidate own{kNone, b, -1};
  Candidate best;
  for (const PartResult& r : results) {
    if (r.partner.value < own.value) own = r.partner;  // parts in position order: the first least
    if (Earlier(r.top, best)) best = r.top;
  }
  c.nearest[b] = own;
  if (Earlier(own, best)) best = own;
  for (int part = 0; part < parts; ++part) {
    const PartResult& r = results[static_cast<std::size_t>(part)];
    for (int k = 0; k < r.waiting; ++k) {
      const int p = r.pending[k];
      c.nearest[p] = SharedScan(c, p, team, results, share_from);
      if (Earlier(c.nearest[p], best)) best = c.nearest[p];
    }
  }
  return best;
}

}  // namespace

void CentroidLinkageFromData(int n, int m, const double* data, int method, int* merge,
                             double* height, int* order, int threads, int share_from) {
  Clusters c(n, m, data, method);
  std::vector<Link> links(static_cast<std::size_t>(n), Link{0, 0});
  std::vector<int> stack;
  stack.reserve(static_cast<std::size_t>(n) + 1);
  ThreadTeam team(threads);
  const int parts = team.size();
  std::vector<PartResult> results(static_cast<std::size_t>(parts));

  // Every position's partner: interleaved, as earlier positions scan more.
  team.ForEach(parts, [&](int part, int) {
    for (int p = part; p < n; p += parts) c.nearest[p] = c.Scan(p);
  });
  Candidate best;
  for (int p = 0; p < n; ++p) {
    if (Earlier(c.nearest[p], best)) best = c.nearest[p];
  }

  const std::ptrdiff_t merges = n - 1;
  for (int r = 1; r <= merges; ++r) {
    double value = best.value;
    int a = best.first;
    int b = best.second;
    if (a < 0) {
      // No candidate left: the two lowest positions, at +infinity.
      a = c.live.First();
      for (int slot = 0; slot < c.live.slots(); ++slot) {
        const int q = c.live.at(slot);
        if (q > a && c.live.live(q)) {
          b = q;
          break;
        }
      }
      value = std::numeric_limits<double>::infinity();
    }
    links[r] = InROrder(c.member[a], c.member[b]);
    merge[r - 1] = links[r].first;
    merge[merges + r - 1] = links[r].second;
    height[r - 1] = method == kHclustWardD2 ? std::sqrt(value) : value;
    c.member[b] = r;
    c.Join(a, b);
    if (r < merges) best = UpdatePass(c, a, b, team, results, share_from);
  }
  ExtractWithStack(links.data(), order, n - 1, stack);
}

}  // namespace heatclust
