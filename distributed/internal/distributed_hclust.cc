#include "distributed/internal/distributed_hclust.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "agglomerative/extract.h"
#include "agglomerative/internal/agl_passes.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/hclust_member_order.h"
#include "agglomerative/internal/hclust_state.h"
#include "agglomerative/internal/hclust_update.h"
#include "agglomerative/internal/height.h"
#include "agglomerative/internal/row_distances.h"
#include "agglomerative/internal/workers.h"
#include "distributed/internal/active_counts.h"
#include "distributed/internal/closest_reduction.h"
#include "distributed/internal/rank_rows.h"

namespace heatclust::distributed {
namespace {

// Everything a rank needs for the whole run, obtained at once.
struct RankState {
  RankState(int n, int first_row, int end_row, int threads, const HclustOptions& options)
      : clusters(n, first_row, end_row),
        workers(threads, n, options.parallel_from, options.block_positions),
        counts(n),
        row_a(static_cast<std::size_t>(n)),
        packed(static_cast<std::size_t>(n)) {}

  Clusters clusters;
  Workers workers;
  ActiveCounts counts;         // the active list's positions, counted
  std::vector<double> row_a;   // row a as received: (a, l) at l - a - 1
  std::vector<double> packed;  // row a's active entries, in position order
};

// The rows' nearest partners, ward.D2's squares taken first, by parts of
// about equal pair counts; the rows of other ranks take no part in this
// rank's tournament.
void BuildNearest(Clusters& c, int first_row, int end_row, bool square, Workers& workers) {
  CondensedTriangle& d = c.d;
  const int n = c.count;
  for (int p = 0; p < n; ++p) {
    if (p < first_row || p >= end_row) c.nearest.Remove(p);
  }
  const std::size_t base = CondensedTriangle::RowStart(n, first_row);
  const std::size_t pairs = d.size();
  const int parts = workers.PartsFor(pairs);
  const auto bound = [&](int part) {
    if (part <= 0) return first_row;
    if (part >= parts) return end_row;
    return CondensedTriangle::RowAtPair(n, base + EvenShare(pairs, part, parts).begin);
  };
  workers.team.ForEach(parts, [&](int part, int) {
    const int begin = bound(part);
    const int end = bound(part + 1);
    if (square && begin < end) {
      const std::size_t from = CondensedTriangle::RowStart(n, begin) - base;
      const std::size_t to = CondensedTriangle::RowStart(n, end) - base;
      double* values = d.data();
      for (std::size_t i = from; i < to; ++i) values[i] = values[i] * values[i];
    }
    c.nearest.ScanRows(d, begin, end);
  });
  c.nearest.BuildTree();
}

// Row a's active entries, sent by its owner in position order; each other
// rank lays out again only D(a, b) and those at the positions [lo, hi) its
// update reads, found in the packed row by counting the active positions.
const double* ExchangeRowA(RankState& s, int a, int b, int owner, int rank, int lo, int hi,
                           MPI_Comm comm, RunFigures& figures) {
  Clusters& c = s.clusters;
  const int n = c.count;
  const int* next = c.next_active.data();
  const int after_a = s.counts.Before(a + 1);
  const int count = s.counts.Before(n) - after_a;
  if (rank == owner) {
    const double* row = c.d.row(a);
    int i = 0;
    for (int l = next[a]; l < n; l = next[l]) s.packed[i++] = row[l - a - 1];
  }
  MPI_Bcast(s.packed.data(), count, MPI_DOUBLE, owner, comm);
  figures.row_bytes += static_cast<std::int64_t>(count) * 8;
  if (rank == owner) return c.d.row(a);
  // D(a, b) enters every update.
  s.row_a[b - a - 1] = s.packed[s.counts.Before(b) - after_a];
  if (lo < a + 1) lo = a + 1;
  if (lo < hi) {
    int i = s.counts.Before(lo) - after_a;
    for (int l = s.counts.Kth(i + after_a); l < hi; l = next[l]) s.row_a[l - a - 1] = s.packed[i++];
  }
  return s.row_a.data();
}

}  // namespace

int DistributedHclust(MPI_Comm comm, int n, int c, const double* data, int metric, int method,
                      const HclustOptions& options, int* merge, double* height, int* order,
                      RunFigures* figures) {
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(comm, &rank);
  MPI_Comm_size(comm, &ranks);
  const RankRows owners(n, ranks);
  const int first_row = owners.begin(rank);
  const int end_row = owners.end(rank);
  const int team = options.threads;

  // The rank's share is measured as soon as its memory is had: the
  // measuring's scratch is freed again before the first merge.
  RunFigures local;
  const double started = MPI_Wtime();
  std::unique_ptr<RankState> state;
  try {
    state = std::make_unique<RankState>(n, first_row, end_row, team, options);
    Clusters& cl = state->clusters;
    if (end_row > first_row) {
      RowDistancesOfRows(n, c, data, metric, first_row, end_row, cl.d.data(), team);
    }
    BuildNearest(cl, first_row, end_row, method == kHclustWardD2, state->workers);
  } catch (const std::bad_alloc&) {
    state.reset();
  } catch (const std::length_error&) {
    state.reset();
  }
  // Every rank learns of the first one that has no memory before any merge.
  const int mine = state ? ranks : rank;
  int failed = ranks;
  MPI_Allreduce(&mine, &failed, 1, MPI_INT, MPI_MIN, comm);
  if (failed < ranks) return failed;
  const double measured = MPI_Wtime();

  RankState& s = *state;
  Clusters& cl = s.clusters;
  Workers& workers = s.workers;
  local.triangle_bytes = static_cast<std::int64_t>(cl.d.size()) * 8;

  const ClosestReduction reduction;
  const std::ptrdiff_t merges = n - 1;
  for (int r = 1; r <= merges; ++r) {
    const ClosestPair offer =
        cl.nearest.Top(cl.d, [&](int p) { return RescanRow(cl.d, p, workers); });
    const double reducing = MPI_Wtime();
    ClosestPair best = reduction.Reduce(offer, comm);
    local.reduce_seconds += MPI_Wtime() - reducing;
    // Only values that can never be chosen are left: the two lowest
    // active positions merge, as on one process.
    if (best.first < 0)
      best = ClosestPair{kForcedDistance, cl.first_active, cl.next_active[cl.first_active]};
    const int a = best.first;
    const int b = best.second;
    const Link link = InROrder(cl.member[a], cl.member[b]);
    cl.links[r] = link;
    if (merge != nullptr) {
      merge[r - 1] = link.first;
      merge[merges + r - 1] = link.second;
    }
    if (height != nullptr) {
      height[r - 1] = method == kHclustWardD2 ? std::sqrt(best.value) : best.value;
    }

    // The rows this rank owns before b, and b's later partners when it owns b.
    const bool owns_b = first_row <= b && b < end_row;
    const int last = owns_b ? n : (end_row < b ? end_row : b);
    const UpdateRange range{first_row, last > first_row ? last : first_row};
    const double exchanging = MPI_Wtime();
    const double* row_a =
        ExchangeRowA(s, a, b, owners.Owner(a), rank, range.first, range.end, comm, local);
    local.exchange_seconds += MPI_Wtime() - exchanging;
    UpdateClusterRange(cl, a, b, method, row_a, range, workers);
    cl.member[b] = r;
    cl.size[b] = cl.size[a] + cl.size[b];
    cl.Unlink(a);
    s.counts.Remove(a);
  }
  if (order != nullptr) ExtractWithStack(cl.links.data(), order, n - 1, cl.stack);
  local.distance_seconds = measured - started;
  local.merge_seconds = MPI_Wtime() - measured;
  local.merges = merges;
  if (figures != nullptr) *figures = local;
  return -1;
}

}  // namespace heatclust::distributed
