// SPDX-License-Identifier: MIT
#include "distributed/internal/distributed_agl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "agglomerative/distance.h"
#include "agglomerative/internal/agl_passes.h"
#include "agglomerative/internal/agl_state.h"
#include "agglomerative/internal/agl_steps.h"
#include "agglomerative/internal/height.h"
#include "agglomerative/internal/merge_update.h"
#include "agglomerative/internal/recompute_bound.h"
#include "agglomerative/internal/simd/pair_sums.h"
#include "agglomerative/internal/simd/square_roots.h"
#include "distributed/internal/closest_reduction.h"
#include "distributed/internal/rank_rows.h"
#include "distributed/internal/rank_share.h"

namespace heatclust::distributed {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A rank's part of one dimension: its rows of the triangle and their keys.
struct RankDimension {
  RankDimension(int k, bool is_row, int ranks, int rank, const PageSource& pages)
      : owners(k, ranks),
        runs(owners.Runs(rank)),
        found(runs.size()),
        dim(k, is_row, runs, pages),
        own(k, runs),
        exchange(owners, k, ranks) {}

  // The pairs of the rank's rows, each run's where it starts.
  std::size_t Pairs(const RowRun& run) const {
    return CondensedTriangle::RowStart(dim.count, run.end) -
           CondensedTriangle::RowStart(dim.count, run.begin);
  }

  RankRows owners;
  std::vector<RowRun> runs;
  std::vector<ClosestPair> found;  // each run's first pair at the least root
  Dimension dim;
  OwnList<bool> own;  // the active positions whose rows this rank owns
  RowExchange exchange;
};

// Everything a rank needs for the whole run, obtained at once.
struct RankState {
  RankState(int n, int m, double* data, int ranks, int rank, const AglOptions& options)
      : rows(n, true, ranks, rank, options.pages != nullptr ? *options.pages : SystemPages()),
        cols(m, false, ranks, rank, options.pages != nullptr ? *options.pages : SystemPages()),
        x(data, n, m),
        workers(options.threads, std::max(n, m), options.parallel_from, options.block_positions) {}

  RankDimension rows;
  RankDimension cols;
  Matrix x;
  Workers workers;
};

// The collectives' context.
struct Ranks {
  MPI_Comm comm;
  int rank;
  const ClosestReduction& reduction;
  RunFigures& figures;
};

// Runs body(run) for each of the rank's runs of rows, shared out among the
// team by runs when the work of `entries` pays for it.
template <class Body>
void ForEachRun(const RankDimension& rd, Workers& workers, std::size_t entries, const Body& body) {
  const int runs = static_cast<int>(rd.runs.size());
  if (workers.PartsFor(entries) > 1 && runs > 1) {
    workers.team.ForEach(runs, [&](int part, int member) { body(rd.runs[part], member); });
    return;
  }
  for (const RowRun& run : rd.runs) body(run, 0);
}

// The exact sums of squares of the rank's pairs over the other dimension's
// active positions, as Recompute forms them for every pair.
void OwnExactSums(RankDimension& rd, const Dimension& other, Matrix& x, Workers& workers) {
  Dimension& dim = rd.dim;
  CondensedTriangle& sums = dim.sums();
  int len = 0;
  for (int i = 0; i < other.count; ++i) {
    if (other.active[i]) x.index[len++] = i;
  }
  if (len == 0) std::fill(sums.data(), sums.data() + sums.size(), 0.0);
  const int k = dim.count;
  const int step = dim.is_row ? simd::kMaxCoordinates : x.block_rows;
  for (int start = 0; start < len; start += step) {
    const int block = std::min(step, len - start);
    GatherBlock(dim, x, start, block, workers);
    const std::size_t work = sums.size() * static_cast<std::size_t>(block);
    ForEachRun(rd, workers, work, [&](const RowRun& run, int) {
      const simd::PairRows rows{run.begin, run.end};
      if (start == 0) {
        simd::StorePairSums(x.coord.data(), block, k, rows, sums.row(run.begin));
      } else {
        simd::AccumulatePairSums(x.coord.data(), block, k, rows, sums.row(run.begin));
      }
    });
  }
}

// The first of the rank's pairs, in scan order, whose root is that of the
// least sum: the runs shared out among the team, each run past one that
// has such a pair left unsearched, so that the scan stops about as early
// as one thread's would.
ClosestPair FirstOwnPairAtRoot(RankDimension& rd, double smallest, Workers& workers) {
  const Dimension& dim = rd.dim;
  const int runs = static_cast<int>(rd.runs.size());
  std::atomic<int> first_hit{runs};  // never below the first run with a pair
  const auto search = [&](int part) {
    if (part > first_hit.load(std::memory_order_relaxed)) return;
    const RowRun& run = rd.runs[part];
    rd.found[part] = FirstPairAtRoot(dim.sums().row(run.begin), dim.count,
                                     simd::PairRows{run.begin, run.end}, smallest);
    if (rd.found[part].first < 0) return;
    int seen = first_hit.load(std::memory_order_relaxed);
    while (part < seen && !first_hit.compare_exchange_weak(seen, part, std::memory_order_relaxed)) {
    }
  };
  if (workers.PartsFor(dim.sums().size()) > 1 && runs > 1) {
    workers.team.ForEach(runs, [&](int part, int) { search(part); });
  } else {
    for (int part = 0; part < runs && first_hit.load(std::memory_order_relaxed) == runs; ++part) {
      search(part);
    }
  }
  const int hit = first_hit.load(std::memory_order_relaxed);
  return hit < runs ? rd.found[hit] : kNoPair;
}

ClosestPair Reduced(ClosestPair mine, const Ranks& r) {
  const double reducing = MPI_Wtime();
  r.reduction.ReduceEach(&mine, 1, r.comm);
  r.figures.reduce_seconds += MPI_Wtime() - reducing;
  return mine.first < 0 ? kNoPair : mine;
}

// Recompute on ranks: each rank's rows summed exactly, its running sums'
// bound reset for its own rows (every pair's error is bounded by the
// largest sum of the rows it is in), and the pair a scan of every row
// picks: the least root over the ranks' first pairs at their own least
// root, the lowest first position on ties.
ClosestPair OwnRecompute(RankDimension& rd, const Dimension& other, Matrix& x, Workers& workers,
                         const Ranks& r) {
  Dimension& dim = rd.dim;
  if (dim.count < 2) return kNoPair;
  const double started = MPI_Wtime();
  OwnExactSums(rd, other, x, workers);
  const CondensedTriangle& sums = dim.sums();
  const simd::RowAggregate all = SumsAggregate(sums.data(), sums.size(), workers);
  RunningSums& bound = dim.running.bound;
  bound.smallest = all.smallest;
  bound.nonfinite = all.nonfinite;
  bound.error = ResetError(all.largest, other.active_count());
  const ClosestPair mine =
      all.smallest < kInfinity ? FirstOwnPairAtRoot(rd, all.smallest, workers) : kNoPair;
  r.figures.distance_seconds += MPI_Wtime() - started;
  return Reduced(mine, r);
}

// Whether one of the rank's pairs may beat t, by its own bound or measured:
// MayWin's test on one process, over the rank's rows.
bool OwnPairsMayWin(const RankDimension& rd, const Dimension& other, const Matrix& x, double t,
                    bool wins_ties) {
  const Dimension& dim = rd.dim;
  const RunningSums& bound = dim.running.bound;
  const double proof = ProofThreshold(t, wins_ties, other.active_count(), bound.error);
  if (bound.nonfinite == 0 && bound.smallest >= proof) return false;
  const std::size_t limit = UnsettledBudget(dim.sums().size());
  std::size_t unsettled = 0;
  const int k = dim.count;
  const int len = dim.is_row ? x.m : x.n;
  bool* mask = other.active.get();
  for (const RowRun& run : rd.runs) {
    for (int p = run.begin; p < run.end; ++p) {
      const double* row = dim.sums().row(p);
      for (int q = p + 1; q < k; ++q) {
        const double s = row[q - p - 1];
        if (std::isfinite(s) && s >= proof) continue;
        // Past the budget a full recomputation is cheaper: a choice of
        // time, never of bits.
        if (++unsettled > limit) return true;
        const double d = EuclideanDist(x.data, p, q, x.n, len, dim.is_row, mask);
        if (wins_ties ? d <= t : d < t) return true;
      }
    }
  }
  return false;
}

// MayWin on ranks: every rank recomputes when any rank's rows may win, so
// that *best is the exact closest pair of the whole dimension.
bool OwnMayWin(RankDimension& rd, const Dimension& other, Matrix& x, double t, bool wins_ties,
               ClosestPair* best, Workers& workers, const Ranks& r) {
  if (rd.dim.count < 2) return false;
  int may = OwnPairsMayWin(rd, other, x, t, wins_ties) ? 1 : 0;
  const double reducing = MPI_Wtime();
  MPI_Allreduce(MPI_IN_PLACE, &may, 1, MPI_INT, MPI_MAX, r.comm);
  r.figures.reduce_seconds += MPI_Wtime() - reducing;
  if (may == 0) return false;
  *best = OwnRecompute(rd, other, x, workers, r);
  return true;
}

// EnterUpdateStage over the rank's rows: the other ranks' rows take no
// part in its tournament.
void OwnEnterUpdateStage(RankDimension& rd, Workers& workers) {
  Dimension& dim = rd.dim;
  CondensedTriangle& d = dim.distances();
  for (int p = 0; p < dim.count; ++p) {
    if (!rd.own.active[p]) dim.nearest.Remove(p);
  }
  ForEachRun(rd, workers, d.size(), [&](const RowRun& run, int) {
    simd::SquareRootsInPlace(d.row(run.begin), rd.Pairs(run));
    dim.nearest.ScanRows(d, run.begin, run.end);
  });
  dim.nearest.BuildTree();
}

// UpdateRunningSums over the rank's rows, its bound its own.
void OwnUpdateRunningSums(RankDimension& rd, Workers& workers) {
  Dimension& dim = rd.dim;
  const RunningSumState& s = dim.running;
  for (PartResult& member : workers.members) member.aggregate = simd::kNoSums;
  ForEachRun(rd, workers, dim.sums().size(), [&](const RowRun& run, int member) {
    UpdateRunningRows(dim.sums().row(run.begin), dim.count, run.begin, run.end, s.leaving.data(),
                      s.before.data(), s.after.data(), workers.members[member].aggregate);
  });
  simd::RowAggregate all = simd::kNoSums;
  for (const PartResult& member : workers.members) simd::Fold(all, member.aggregate);
  FinishRunningUpdate(all, dim.running.bound);
}

// MergePair of agl_fast.cc with each rank updating its own rows, row a
// received from its owner.
void OwnMergePair(RankDimension& rd, RankDimension& other, const int pair[2], double d, double h,
                  std::ptrdiff_t t, const MergeOutput& out, int method, Matrix& x, Workers& workers,
                  const Ranks& r) {
  Dimension& dim = rd.dim;
  if (dim.recompute) OwnEnterUpdateStage(rd, workers);
  RecordMerge(dim, pair, d, h, t, out);
  const int a = pair[0];
  const int b = pair[1];
  const bool owns_b = rd.owners.Owner(b) == r.rank;
  const double exchanging = MPI_Wtime();
  const double* row_a =
      rd.exchange.Exchange(dim.distances(), a, b, r.rank, r.comm, r.figures.row_bytes);
  r.figures.exchange_seconds += MPI_Wtime() - exchanging;
  UpdateDistanceRows(dim, a, b, method, row_a,
                     OwnPositions{rd.own.next.data(), rd.own.active.get()}, owns_b, workers);
  if (MergeData(dim, other.dim, pair, x)) OwnUpdateRunningSums(other, workers);
  FinishMerge(dim, pair);
  rd.own.Unlink(a);
}

// The ranks' tops of the dimensions that have merged, in one reduction.
void ReduceTops(RankDimension& rows, RankDimension& cols, Workers& workers, ClosestPair& br,
                ClosestPair& bc, const Ranks& r) {
  if (rows.dim.recompute && cols.dim.recompute) return;
  ClosestPair tops[2] = {kNoPair, kNoPair};
  RankDimension* sides[2] = {&rows, &cols};
  for (int i = 0; i < 2; ++i) {
    Dimension& dim = sides[i]->dim;
    if (dim.recompute) continue;
    tops[i] = dim.nearest.Top(dim.distances(),
                              [&](int p) { return RescanRow(dim.distances(), p, workers); });
  }
  const double reducing = MPI_Wtime();
  r.reduction.ReduceEach(tops, 2, r.comm);
  r.figures.reduce_seconds += MPI_Wtime() - reducing;
  br = tops[0].first < 0 ? kNoPair : tops[0];
  bc = tops[1].first < 0 ? kNoPair : tops[1];
}

// The outputs of a rank that passes none.
struct SpareOutputs {
  SpareOutputs(std::size_t merges, int n, int m, bool wanted)
      : dimension(wanted ? merges : 0),
        merge(wanted ? 2 * merges : 0),
        height(wanted ? merges : 0),
        distance(wanted ? merges : 0),
        row_order(wanted ? static_cast<std::size_t>(n) : 0),
        col_order(wanted ? static_cast<std::size_t>(m) : 0) {}

  std::vector<int> dimension;
  std::vector<int> merge;
  std::vector<double> height;
  std::vector<double> distance;
  std::vector<int> row_order;
  std::vector<int> col_order;
};

template <class T>
T* Either(T* given, std::vector<T>& spare) {
  return given != nullptr ? given : spare.data();
}

}  // namespace

int DistributedAgl(MPI_Comm comm, int n, int m, double* data, int method, const AglOptions& options,
                   int* dimension, int* merge, double* height, double* distance, int* row_order,
                   int* col_order, RunFigures* figures) {
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(comm, &rank);
  MPI_Comm_size(comm, &ranks);
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(n) + m;
  const std::size_t merges = static_cast<std::size_t>(end - 2);
  const bool spare_wanted = dimension == nullptr || merge == nullptr || height == nullptr ||
                            row_order == nullptr || col_order == nullptr;

  RunFigures local;
  std::unique_ptr<RankState> state;
  std::unique_ptr<SpareOutputs> spare;
  try {
    state = std::make_unique<RankState>(n, m, data, ranks, rank, options);
    spare = std::make_unique<SpareOutputs>(merges, n, m, spare_wanted);
  } catch (const std::bad_alloc&) {
    state.reset();
  } catch (const std::length_error&) {
    state.reset();
  }
  // Every rank learns of the first one that has no memory before any pass.
  const int mine = state && spare ? ranks : rank;
  int failed = ranks;
  MPI_Allreduce(&mine, &failed, 1, MPI_INT, MPI_MIN, comm);
  if (failed < ranks) return failed;

  RankState& s = *state;
  RankDimension& rows = s.rows;
  RankDimension& cols = s.cols;
  Matrix& x = s.x;
  Workers& workers = s.workers;
  local.triangle_bytes =
      static_cast<std::int64_t>(rows.dim.sums().size() + cols.dim.sums().size()) * 8;
  const MergeOutput out{Either(dimension, spare->dimension), Either(merge, spare->merge),
                        Either(height, spare->height), distance,
                        static_cast<std::ptrdiff_t>(merges)};
  const ClosestReduction reduction;
  const Ranks r{comm, rank, reduction, local};
  const double started = MPI_Wtime();
  float previous = 0.0f;

  // The passes of AglFast, each step on the rank's rows.
  while (static_cast<std::ptrdiff_t>(rows.dim.counter) + cols.dim.counter < end) {
    ClosestPair br = kNoPair;
    ClosestPair bc = kNoPair;
    bool rows_lose = false;
    bool cols_lose = false;
    ReduceTops(rows, cols, workers, br, bc, r);
    if (rows.dim.recompute && cols.dim.recompute) {
      br = OwnRecompute(rows, cols.dim, x, workers, r);
      bc = OwnRecompute(cols, rows.dim, x, workers, r);
    } else if (cols.dim.recompute) {
      if (br.first < 0) {
        bc = OwnRecompute(cols, rows.dim, x, workers, r);
      } else {
        cols_lose = !OwnMayWin(cols, rows.dim, x, br.value, false, &bc, workers, r);
      }
    } else if (rows.dim.recompute) {
      if (bc.first < 0) {
        br = OwnRecompute(rows, cols.dim, x, workers, r);
      } else {
        rows_lose = !OwnMayWin(rows, cols.dim, x, bc.value, true, &br, workers, r);
      }
    }
    const int row_pair[2] = {br.first, br.second};
    const int col_pair[2] = {bc.first, bc.second};
    const std::ptrdiff_t t = static_cast<std::ptrdiff_t>(rows.dim.counter) + cols.dim.counter - 2;

    const PassState pass{
        rows_lose,       cols_lose, br.value, bc.value, rows.dim.counter < n, cols.dim.counter < m,
        row_pair[0] >= 0};
    switch (Decide(pass)) {
      case Choice::kRows:
        OwnMergePair(rows, cols, row_pair, br.value, NextHeight(br.value, previous), t, out, method,
                     x, workers, r);
        break;
      case Choice::kColumns:
        OwnMergePair(cols, rows, col_pair, bc.value, NextHeight(bc.value, previous), t, out, method,
                     x, workers, r);
        break;
      case Choice::kForced: {
        const bool on_rows = rows.dim.counter < n;
        RankDimension& side = on_rows ? rows : cols;
        RankDimension& other = on_rows ? cols : rows;
        int pair[2] = {-1, -1};
        LowestActivePair(side.dim, pair);
        OwnMergePair(side, other, pair, kForcedDistance, ForcedHeight(previous), t, out, method, x,
                     workers, r);
        break;
      }
    }
  }

  WriteLeafOrder(rows.dim, Either(row_order, spare->row_order));
  WriteLeafOrder(cols.dim, Either(col_order, spare->col_order));
  local.merge_seconds = MPI_Wtime() - started;
  local.merges = static_cast<std::int64_t>(merges);
  if (figures != nullptr) *figures = local;
  return -1;
}

}  // namespace heatclust::distributed
