// SPDX-License-Identifier: MIT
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

// The partner of a key that is only a lower bound of its position's least
// value. A position whose partner merged keeps its value as that bound:
// the values it was least among are still there (but for the merged pair,
// now the union's one, computed at once), so none is lower. It is
// rescanned only when the bound comes first, as NearestPairs does.
constexpr int kStale = -2;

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

  // Hclust's value for the pairs (p, q[k]), k < count <= kBatch, from
  // their squared distance (with no coordinate, RowDistances' NaN). The
  // sums run side by side, each in ascending coordinate order: one pair's
  // sum is a chain of dependent additions, several overlap. (p - q)^2 is
  // (q - p)^2 and 2 s t = 2 t s exactly, so either position may lead.
  static constexpr int kBatch = 4;
  void Values(int p, const int* q, int count, double* out) const {
    if (m == 0) {
      for (int k = 0; k < count; ++k) out[k] = std::numeric_limits<double>::quiet_NaN();
      return;
    }
    const double* x = Row(p);
    const double* y[kBatch];
    for (int k = 0; k < kBatch; ++k) y[k] = k < count ? Row(q[k]) : x;
    double sum[kBatch] = {0.0, 0.0, 0.0, 0.0};
    for (int t = 0; t < m; ++t) {
      const double xt = x[t];
      for (int k = 0; k < kBatch; ++k) {
        const double dev = xt - y[k][t];
        sum[k] = sum[k] + dev * dev;
      }
    }
    for (int k = 0; k < count; ++k) {
      if (method != kHclustWardD2) {
        out[k] = sum[k];
        continue;
      }
      const double s = size[p];
      const double t = size[q[k]];
      out[k] = 2.0 * s * t / (s + t) * sum[k];
    }
  }

  // The first least value over the live q > p from slot `first` to `last`,
  // in slot order: Hclust's nearest partner when the range is all of them.
  Candidate ScanSlots(int p, int first, int last) const {
    Candidate best{kNone, p, -1};
    int batch[kBatch];
    double values[kBatch];
    int count = 0;
    const auto flush = [&] {
      Values(p, batch, count, values);
      for (int k = 0; k < count; ++k) {
        if (values[k] < best.value) best = Candidate{values[k], p, batch[k]};
      }
      count = 0;
    };
    for (int slot = first; slot < last; ++slot) {
      const int q = live.at(slot);
      if (!live.live(q)) continue;
      batch[count++] = q;
      if (count == kBatch) flush();
    }
    flush();
    return best;
  }
  Candidate Scan(int p) const { return ScanSlots(p, live.SlotAfter(p), live.slots()); }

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

// One part's findings in a pass.
struct PartResult {
  Candidate top;      // the least pair (or bound) of the part's positions
  Candidate partner;  // the merged position's least later pair in the part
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
    results[static_cast<std::size_t>(part)].partner =
        c.ScanSlots(p, first + static_cast<int>(share.begin), first + static_cast<int>(share.end));
  });
  Candidate best{kNone, p, -1};
  for (const PartResult& r : results) {
    if (r.partner.value < best.value) best = r.partner;  // parts in position order
  }
  return best;
}

// After a joined b: earlier positions are offered b, those whose partner was
// a or b keeping their value as a bound unless b comes lower; b's own
// partner is found in the same pass. Returns the least pair or bound of all.
Candidate UpdatePass(Clusters& c, int a, int b, ThreadTeam& team,
                     std::vector<PartResult>& results) {
  const int parts = static_cast<int>(results.size());
  const int slots = c.live.slots();
  team.ForEach(parts, [&](int part, int) {
    const Share share = EvenShare(static_cast<std::size_t>(slots), part, parts);
    PartResult& result = results[static_cast<std::size_t>(part)];
    result.top = Candidate{};
    result.partner = Candidate{kNone, b, -1};
    int batch[Clusters::kBatch];
    double values[Clusters::kBatch];
    int count = 0;
    // Offers of b to earlier positions, b's partner among the later ones.
    const auto flush = [&] {
      c.Values(b, batch, count, values);
      for (int k = 0; k < count; ++k) {
        const int p = batch[k];
        const double v = values[k];
        Candidate& own = c.nearest[p];
        if (p > b) {
          if (v < result.partner.value) result.partner = Candidate{v, b, p};
        } else if (own.second == a || own.second == b) {
          own = v < own.value ? Candidate{v, p, b} : Candidate{own.value, p, kStale};
        } else if (v < kNone && (v < own.value || (v == own.value && b < own.second))) {
          own = Candidate{v, p, b};
        }
        if (Earlier(own, result.top)) result.top = own;
      }
      count = 0;
    };
    for (std::size_t slot = share.begin; slot < share.end; ++slot) {
      const int p = c.live.at(static_cast<int>(slot));
      if (!c.live.live(p) || p == b) continue;
      batch[count++] = p;
      if (count == Clusters::kBatch) flush();
    }
    flush();
  });
  Candidate own{kNone, b, -1};
  Candidate best;
  for (const PartResult& r : results) {
    if (r.partner.value < own.value) own = r.partner;  // parts in position order: the first least
    if (Earlier(r.top, best)) best = r.top;
  }
  c.nearest[b] = own;
  if (Earlier(own, best)) best = own;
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
    if (r == merges) break;
    best = UpdatePass(c, a, b, team, results);
    while (best.second == kStale) {
      c.nearest[best.first] = SharedScan(c, best.first, team, results, share_from);
      best = Candidate{};
      for (int slot = 0; slot < c.live.slots(); ++slot) {
        const int p = c.live.at(slot);
        if (c.live.live(p) && Earlier(c.nearest[p], best)) best = c.nearest[p];
      }
    }
  }
  ExtractWithStack(links.data(), order, n - 1, stack);
}

}  // namespace heatclust
