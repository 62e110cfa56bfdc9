// SPDX-License-Identifier: MIT
#include "distributed/internal/distributed_hclust.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "agglomerative/extract.h"
#include "agglomerative/internal/active_list.h"
#include "agglomerative/internal/agl_passes.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/hclust_member_order.h"
#include "agglomerative/internal/hclust_state.h"
#include "agglomerative/internal/hclust_update.h"
#include "agglomerative/internal/height.h"
#include "agglomerative/internal/row_distances.h"
#include "agglomerative/internal/workers.h"
#include "distributed/internal/closest_reduction.h"
#include "distributed/internal/rank_rows.h"
#include "distributed/internal/rank_share.h"

namespace heatclust::distributed {
namespace {

// Everything a rank needs for the whole run, obtained at once.
struct RankState {
  RankState(int n, int ranks, const std::vector<RowRun>& runs, int threads,
            const HclustOptions& options)
      : clusters(n, runs),
        workers(threads, n, options.parallel_from, options.block_positions),
        own(n, runs),
        exchange(RankRows(n, ranks), n, ranks) {}

  Clusters clusters;
  Workers workers;
  OwnList<char> own;  // the active positions whose rows this rank owns
  RowExchange exchange;
};

// The rows' nearest partners, ward.D2's squares taken first, run by run;
// the rows of other ranks take no part in this rank's tournament.
void BuildNearest(RankState& s, const std::vector<RowRun>& runs, bool square) {
  Clusters& c = s.clusters;
  CondensedTriangle& d = c.d;
  for (int p = 0; p < c.count; ++p) {
    if (s.own.active[p] == 0) c.nearest.Remove(p);
  }
  Workers& workers = s.workers;
  // With several parts, each takes one run; otherwise a single part walks them all. For 3 runs,
  // part 1 covers [1, 2) when shared out, and the lone part covers [0, 3).
  const int parts = workers.PartsFor(d.size()) > 1 ? static_cast<int>(runs.size()) : 1;
  workers.team.ForEach(parts, [&](int part, int) {
    const std::size_t begin = parts > 1 ? static_cast<std::size_t>(part) : 0;
    const std::size_t end = parts > 1 ? begin + 1 : runs.size();
    for (std::size_t i = begin; i < end; ++i) {
      const RowRun& run = runs[i];
      // The last position has no pairs after it, so an empty run or one starting there has nothing
      // to square.
      if (square && run.begin < run.end && run.begin < c.count - 1) {
        double* values = d.row(run.begin);
        // A run's rows lie one after another, so its pairs are a difference of row starts: with 5
        // positions, rows 1 and 2 hold 3 + 2 = 5.
        const std::size_t pairs = CondensedTriangle::RowStart(c.count, run.end) -
                                  CondensedTriangle::RowStart(c.count, run.begin);
        for (std::size_t k = 0; k < pairs; ++k) values[k] = values[k] * values[k];
      }
      // The scan has to follow the squaring, so that partners are picked from the values the
      // merges will use.
      c.nearest.ScanRows(d, run.begin, run.end);
    }
  });
  c.nearest.BuildTree();
}

}  // namespace

// Each pass reduces the ranks' best offers to one pair, passes row a from its owner to the others,
// and lets each rank update its own rows. Links, members, sizes and the active list are replicated
// and change alike everywhere, so the ranks stay in step without further messages.
int DistributedHclust(MPI_Comm comm, int n, int c, const double* data, int metric, int method,
                      const HclustOptions& options, int* merge, double* height, int* order,
                      RunFigures* figures) {
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(comm, &rank);
  MPI_Comm_size(comm, &ranks);
  const RankRows owners(n, ranks);
  const int team = options.threads;

  // The rank's share is measured as soon as its memory is had: the
  // measuring's scratch is freed again before the first merge.
  RunFigures local;
  const double started = MPI_Wtime();
  std::unique_ptr<RankState> state;
  try {
    const std::vector<RowRun> runs = owners.Runs(rank);
    state = std::make_unique<RankState>(n, ranks, runs, team, options);
    RowDistancesOfRows(n, c, data, metric, runs, state->clusters.d.data(), team);
    BuildNearest(*state, runs, method == kHclustWardD2);
  } catch (const std::bad_alloc&) {
    // Running out of memory while measuring, after the state was built, counts as failure too,
    // hence the reset.
    state.reset();
  } catch (const std::length_error&) {
    state.reset();
  }
  // Every rank learns of the first one that has no memory before any merge.
  const int mine = state ? ranks : rank;
  int failed = ranks;
  // A rank with its memory offers the rank count, a failed one its own number. With 4 ranks of
  // which 1 and 3 fail, the minimum of 4, 1, 4, 3 is 1, which all of them return.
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
    if (best.first < 0) {
      // Each rank reads this pair from its own copy of the active list, so all agree on it without
      // communicating.
      best = ClosestPair{kForcedDistance, cl.first_active, cl.next_active[cl.first_active]};
    }
    const int a = best.first;
    const int b = best.second;
    const Link link = InROrder(cl.member[a], cl.member[b]);
    cl.links[r] = link;
    if (merge != nullptr) {
      // The two columns of merge are stored one after the other: with n = 4 there are 3 merges,
      // and r = 2 fills slots 1 and 4.
      merge[r - 1] = link.first;
      merge[merges + r - 1] = link.second;
    }
    if (height != nullptr) {
      // BuildNearest squared the distances for ward.D2, so the height is the root: a stored 9 is
      // reported as 3.
      height[r - 1] = method == kHclustWardD2 ? std::sqrt(best.value) : best.value;
    }

    const bool owns_b = owners.Owner(b) == rank;
    const double exchanging = MPI_Wtime();
    const double* row_a = s.exchange.Exchange(cl.d, a, b, rank, comm, local.row_bytes);
    local.exchange_seconds += MPI_Wtime() - exchanging;
    // Sizes, members and both active lists still describe the clusters before the merge here; they
    // change only once the rows are updated.
    UpdateClusterRows(cl, a, b, method, row_a, OwnRows{s.own.next.data(), s.own.active.get()},
                      owns_b, workers);
    // Position b carries the merged cluster from now on, labelled with the 1-based merge number,
    // while a retires.
    cl.member[b] = r;
    cl.size[b] = cl.size[a] + cl.size[b];
    cl.Unlink(a);
    // Done on every rank, whether or not it owns row a.
    s.own.Unlink(a);
  }
  if (order != nullptr) ExtractWithStack(cl.links.data(), order, n - 1, cl.stack);
  // The measuring time includes the wait for the slowest rank in the memory check, since the clock
  // is read after that reduction.
  local.distance_seconds = measured - started;
  local.merge_seconds = MPI_Wtime() - measured;
  local.merges = merges;
  if (figures != nullptr) *figures = local;
  // Ranks count from 0, so -1 can't be mistaken for a failed rank.
  return -1;
}

}  // namespace heatclust::distributed
