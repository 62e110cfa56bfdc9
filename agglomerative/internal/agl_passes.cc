// SPDX-License-Identifier: MIT
#include "agglomerative/internal/agl_passes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>

#include "agglomerative/distance.h"
#include "agglomerative/internal/simd/pair_sums.h"
#include "agglomerative/internal/simd/square_roots.h"

namespace heatclust {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Sums that round to the same distance d lie below the square of the next
// distance up, up * up; its rounding errs by at most one half-ulp, so a
// relative margin of 2^-50 (far above 2^-53) and a few subnormal steps for
// the squares that underflow keep every such sum below the limit. The scan
// then decides with sqrt(s) == d itself, so the margin only saves roots.
constexpr double kRootMargin = 1.0 + 0x1p-50;

}  // namespace

void GatherBlock(Dimension& dim, Matrix& x, int start, int block, Workers& workers) {
  const std::ptrdiff_t n = x.n;
  const int k = dim.count;
  if (dim.is_row) {
    for (int j = 0; j < block; ++j) x.coord[j] = x.data + x.index[start + j] * n;
    return;
  }
  for (int j = 0; j < block; ++j) x.coord[j] = x.block.data() + static_cast<std::ptrdiff_t>(j) * k;
  const int parts = workers.PartsFor(static_cast<std::size_t>(block) * static_cast<std::size_t>(k));
  workers.team.ForEach(parts, [&](int part, int) {
    const Share share = EvenShare(static_cast<std::size_t>(block), part, parts);
    for (std::size_t j = share.begin; j < share.end; ++j) {
      const std::ptrdiff_t c = x.index[start + static_cast<int>(j)];
      double* row = x.block.data() + static_cast<std::ptrdiff_t>(j) * k;
      for (std::ptrdiff_t p = 0; p < k; ++p) row[p] = x.data[p * n + c];
    }
  });
}

simd::RowAggregate SumsAggregate(const double* sums, std::size_t total, Workers& workers) {
  const int parts = workers.PartsFor(total);
  workers.team.ForEach(parts, [&](int part, int) {
    const Share share = EvenShare(total, part, parts);
    double smallest = kInfinity;
    double largest = 0.0;
    std::size_t nonfinite = 0;
    for (std::size_t i = share.begin; i < share.end; ++i) {
      const double s = sums[i];
      if (s < kInfinity) {
        smallest = s < smallest ? s : smallest;
        largest = s > largest ? s : largest;
      } else {
        ++nonfinite;
      }
    }
    workers.results[part].aggregate = simd::RowAggregate{largest, smallest, nonfinite};
  });
  simd::RowAggregate all = simd::kNoSums;
  for (int part = 0; part < parts; ++part) simd::Fold(all, workers.results[part].aggregate);
  return all;
}

namespace {

void ExactSums(Dimension& dim, const Dimension& other, Matrix& x, Workers& workers) {
  double* sums = dim.sums().data();
  int len = 0;
  for (int i = 0; i < other.count; ++i) {
    if (other.active[i]) x.index[len++] = i;
  }
  if (len == 0) std::fill(sums, sums + dim.sums().size(), 0.0);
  const int k = dim.count;
  const int step = dim.is_row ? simd::kMaxCoordinates : x.block_rows;
  for (int start = 0; start < len; start += step) {
    const int block = std::min(step, len - start);
    GatherBlock(dim, x, start, block, workers);
    const int parts = workers.PartsFor(dim.sums().size() * static_cast<std::size_t>(block));
    workers.team.ForEach(parts, [&](int part, int) {
      const simd::PairRows rows = Workers::RowShare(k, part, parts);
      // The first block starts every sum at zero without a pass to clear
      // the triangle.
      double* from = sums + CondensedTriangle::RowStart(k, rows.begin);
      if (start == 0) {
        simd::StorePairSums(x.coord.data(), block, k, rows, from);
      } else {
        simd::AccumulatePairSums(x.coord.data(), block, k, rows, from);
      }
    });
  }
}

// The pair a literal scan of the distances sqrt(sum) would pick, found on
// the sums (sqrt is monotone), and the running-sum state of exact sums.
ClosestPair ClosestOfSums(Dimension& dim, int terms, Workers& workers) {
  const double* sums = dim.sums().data();
  const std::size_t total = dim.sums().size();
  const int parts = workers.PartsFor(total);
  const simd::RowAggregate all = SumsAggregate(sums, total, workers);
  RunningSums& bound = dim.running.bound;
  bound.smallest = all.smallest;
  bound.nonfinite = all.nonfinite;
  bound.error = ResetError(all.largest, terms);
  if (!(all.smallest < kInfinity)) return kNoPair;

  const int k = dim.count;
  workers.team.ForEach(parts, [&](int part, int) {
    const simd::PairRows rows = Workers::RowShare(k, part, parts);
    workers.results[part].pair =
        FirstPairAtRoot(sums + CondensedTriangle::RowStart(k, rows.begin), k, rows, all.smallest);
  });
  // The parts' rows ascend with their numbers: the first hit is the scan's.
  for (int part = 0; part < parts; ++part) {
    if (workers.results[part].pair.first >= 0) return workers.results[part].pair;
  }
  return kNoPair;  // not reached: the smallest sum itself qualifies
}

}  // namespace

ClosestPair FirstPairAtRoot(const double* sums, int k, simd::PairRows rows, double smallest) {
  const double d = std::sqrt(smallest);
  const double up = std::nextafter(d, kInfinity);
  const double limit = up * up * kRootMargin + 4.0 * std::numeric_limits<double>::denorm_min();
  const double* row = sums;
  for (int p = rows.begin; p < rows.end; ++p) {
    for (int q = p + 1; q < k; ++q) {
      const double s = row[q - p - 1];
      if (s <= limit && std::sqrt(s) == d) return ClosestPair{d, p, q};
    }
    row += k - p - 1;
  }
  return ClosestPair{d, -1, -1};
}

ClosestPair Recompute(Dimension& dim, const Dimension& other, Matrix& x, Workers& workers) {
  if (dim.count < 2) return kNoPair;
  ExactSums(dim, other, x, workers);
  return ClosestOfSums(dim, other.active_count(), workers);
}

bool AnyPairMayWin(const Dimension& dim, const Dimension& other, const Matrix& x, double t,
                   bool wins_ties, double proof, std::size_t limit, Workers& workers) {
  // Each part adds its count of unsettled pairs to the shared one every so
  // many pairs, so that the parts rarely write the same line.
  constexpr std::size_t kCountEvery = 64;
  const double* sums = dim.sums().data();
  const int k = dim.count;
  const int len = dim.is_row ? x.m : x.n;
  bool* mask = other.active.get();
  std::atomic<bool> decided{false};
  std::atomic<std::size_t> unsettled{0};
  const auto over_limit = [&](std::size_t mine) {
    return unsettled.fetch_add(mine, std::memory_order_relaxed) + mine > limit;
  };
  const int parts = workers.PartsFor(dim.sums().size());
  workers.team.ForEach(parts, [&](int part, int) {
    const simd::PairRows rows = Workers::RowShare(k, part, parts);
    std::size_t mine = 0;
    for (int p = rows.begin; p < rows.end; ++p) {
      if (decided.load(std::memory_order_relaxed)) return;
      const double* row = sums + CondensedTriangle::RowStart(k, p);
      for (int q = p + 1; q < k; ++q) {
        const double s = row[q - p - 1];
        if (std::isfinite(s) && s >= proof) continue;
        if (++mine == kCountEvery) {
          if (over_limit(mine)) {
            decided.store(true, std::memory_order_relaxed);
            return;
          }
          mine = 0;
        }
        const double d = EuclideanDist(x.data, p, q, x.n, len, dim.is_row, mask);
        if (wins_ties ? d <= t : d < t) {
          decided.store(true, std::memory_order_relaxed);
          return;
        }
      }
    }
    if (mine > 0 && over_limit(mine)) decided.store(true, std::memory_order_relaxed);
  });
  return decided.load(std::memory_order_relaxed);
}

void EnterUpdateStage(Dimension& dim, Workers& workers) {
  CondensedTriangle& d = dim.distances();
  const int k = dim.count;
  // Each part takes the roots of the rows it then scans, so one hand-off
  // does both.
  const int parts = workers.PartsFor(d.size());
  workers.team.ForEach(parts, [&](int part, int) {
    const simd::PairRows rows = Workers::RowShare(k, part, parts);
    const std::size_t begin = CondensedTriangle::RowStart(k, rows.begin);
    const std::size_t end = rows.end >= k ? d.size() : CondensedTriangle::RowStart(k, rows.end);
    simd::SquareRootsInPlace(d.data() + begin, end - begin);
    dim.nearest.ScanRows(d, rows.begin, rows.end);
  });
  dim.nearest.BuildTree();
}

RowMinimum RescanRow(const CondensedTriangle& d, int p, Workers& workers, const int* next,
                     int active) {
  if (next != nullptr && FewActive(active, d.count())) return ScanActiveRow(d, p, next, active);
  const double* row = d.row(p);
  const int first = p + 1;
  const int length = d.count() - first;
  if (workers.size() < 2 || length < workers.update_from) {
    return ScanRowMinimum(row, first, first, d.count());
  }
  const int parts = workers.parts;
  workers.team.ForEach(parts, [&](int part, int) {
    const Share share = EvenShare(static_cast<std::size_t>(length), part, parts);
    const RowMinimum found = ScanRowMinimum(row, first, first + static_cast<int>(share.begin),
                                            first + static_cast<int>(share.end));
    workers.results[part].pair = ClosestPair{found.value, p, found.partner};
  });
  // The shares ascend with the parts' numbers.
  RowMinimum best{-1, kNoPairValue};
  for (int part = 0; part < parts; ++part) {
    const ClosestPair& found = workers.results[part].pair;
    best = EarlierMinimum(best, RowMinimum{found.second, found.value});
  }
  return best;
}

void UpdateRunningSums(Dimension& dim, Workers& workers) {
  const int k = dim.count;
  const RunningSumState& r = dim.running;
  const int parts = workers.PartsFor(dim.sums().size());
  workers.team.ForEach(parts, [&](int part, int) {
    const simd::PairRows rows = Workers::RowShare(k, part, parts);
    simd::RowAggregate agg = simd::kNoSums;
    UpdateRunningRows(dim.sums().data() + CondensedTriangle::RowStart(k, rows.begin), k, rows.begin,
                      rows.end, r.leaving.data(), r.before.data(), r.after.data(), agg);
    workers.results[part].aggregate = agg;
  });
  simd::RowAggregate all = simd::kNoSums;
  for (int part = 0; part < parts; ++part) simd::Fold(all, workers.results[part].aggregate);
  FinishRunningUpdate(all, dim.running.bound);
}

}  // namespace heatclust
