// SPDX-License-Identifier: MIT
#include "agglomerative/internal/agl_fast.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "agglomerative/distance.h"
#include "agglomerative/extract.h"
#include "agglomerative/internal/agl_passes.h"
#include "agglomerative/internal/agl_state.h"
#include "agglomerative/internal/agl_steps.h"
#include "agglomerative/internal/data_update.h"
#include "agglomerative/internal/height.h"
#include "agglomerative/internal/merge_update.h"
#include "agglomerative/internal/nearest_pairs.h"
#include "agglomerative/internal/recompute_bound.h"

namespace heatclust {
namespace {

// Whether the recomputing dimension `dim` may beat the other dimension's
// exact best distance t. dim wins exact ties when `wins_ties` (the rows do)
// and must then come out <= t; otherwise it needs < t. On false, dim loses
// the pass and keeps its running sums. On true, *best is dim's exact
// closest pair from a full recomputation.
bool MayWin(Dimension& dim, const Dimension& other, Matrix& x, double t, bool wins_ties,
            ClosestPair* best, Workers& workers) {
  if (dim.count < 2) return false;
  const int terms = other.active_count();
  const RunningSums& bound = dim.running.bound;
  const double proof = ProofThreshold(t, wins_ties, terms, bound.error);
  if (bound.nonfinite == 0 && bound.smallest >= proof) return false;

  // Pairs the bound cannot settle are measured exactly.
  if (!AnyPairMayWin(dim, other, x, t, wins_ties, proof, UnsettledBudget(dim.sums().size()),
                     workers)) {
    return false;
  }
  *best = Recompute(dim, other, x, workers);
  return true;
}

// Item values of the recomputing dimension `other` at coordinate position c
// (a row when other holds columns, a column when it holds rows).
void GatherCoordinate(const Dimension& other, const Matrix& x, int c, double* out) {
  const std::ptrdiff_t n = x.n;
  if (other.is_row) {
    const double* column = x.data + static_cast<std::ptrdiff_t>(c) * n;
    for (int p = 0; p < other.count; ++p) out[p] = column[p];
  } else {
    for (std::ptrdiff_t p = 0; p < other.count; ++p) out[p] = x.data[c + p * n];
  }
}

// Merges positions a < b of `dim`; the survivor is b, the higher position.
// d is the merge's distance as the pass found it, h its height by the
// height rule.
void MergePair(Dimension& dim, Dimension& other, const int pair[2], double d, double h,
               std::ptrdiff_t t, const MergeOutput& out, int method, Matrix& x, Workers& workers) {
  if (dim.recompute) EnterUpdateStage(dim, workers);
  RecordMerge(dim, pair, d, h, t, out);
  UpdateDistances(dim, pair[0], pair[1], method, workers);
  if (MergeData(dim, other, pair, x)) UpdateRunningSums(other, workers);
  FinishMerge(dim, pair);
}

// The closest pair of a dimension that has merged.
ClosestPair Closest(Dimension& dim, Workers& workers) {
  return dim.nearest.Top(dim.distances(), [&](int p) {
    return RescanRow(dim.distances(), p, workers, dim.next_active.data(), dim.active_count());
  });
}

// Where the column triangle starts in the memory both triangles share:
// after the row triangle, on a cache line of its own.
std::size_t ColumnTriangleStart(int n) {
  constexpr std::size_t kLine = 64 / sizeof(double);
  return (CondensedTriangle::PairCount(n) + kLine - 1) / kLine * kLine;
}

}  // namespace

Choice Decide(const PassState& s) {
  if (s.cols_lose) return Choice::kRows;
  if (s.rows_lose) return Choice::kColumns;
  if (s.dr < s.dc && s.rows_left) return Choice::kRows;
  if (s.dc < s.dr && s.cols_left) return Choice::kColumns;
  return s.row_pair_valid ? Choice::kRows : Choice::kForced;
}

void LowestActivePair(const Dimension& dim, int pair[2]) {
  int found = 0;
  for (int p = 0; p < dim.count && found < 2; ++p) {
    if (dim.active[p]) pair[found++] = p;
  }
}

void RecordMerge(Dimension& dim, const int pair[2], double d, double h, std::ptrdiff_t t,
                 const MergeOutput& out) {
  const int a = pair[0];
  const int b = pair[1];
  dim.links[dim.counter] = Link{dim.member[a], dim.member[b]};
  out.merge[t] = dim.member[a];
  out.merge[out.total + t] = dim.member[b];
  out.height[t] = h;
  if (out.distance != nullptr) out.distance[t] = d;
  out.dimension[t] = dim.is_row ? 0 : 1;
}

bool MergeData(const Dimension& dim, Dimension& other, const int pair[2], Matrix& x) {
  const int a = pair[0];
  const int b = pair[1];
  const double sa = dim.size[a];
  const double sb = dim.size[b];
  const double s = sa + sb;
  const bool track = other.recompute && other.count >= 2;
  RunningSumState& running = other.running;
  if (track) {
    GatherCoordinate(other, x, a, running.leaving.data());
    GatherCoordinate(other, x, b, running.before.data());
  }
  if (dim.is_row) {
    MergeDataRows(x.data, x.n, x.m, a, b, sa, sb, s);
  } else {
    MergeDataColumns(x.data, x.n, a, b, sa, sb, s);
  }
  if (track) GatherCoordinate(other, x, b, running.after.data());
  return track;
}

void FinishMerge(Dimension& dim, const int pair[2]) {
  const int a = pair[0];
  const int b = pair[1];
  const int r = dim.counter;
  dim.member[a] = r;
  dim.member[b] = r;
  dim.active[a] = false;
  dim.Unlink(a);
  dim.size[b] = dim.size[a] + dim.size[b];
  dim.recompute = false;
  dim.counter = r + 1;
}

void WriteLeafOrder(Dimension& dim, int* order) {
  if (dim.count == 1) {
    order[0] = 1;
    return;
  }
  ExtractWithStack(dim.links.data(), order, dim.counter - 1, dim.stack);
}

long long UsefulMembers(int n, int m) {
  const double terms = std::max(static_cast<double>(CondensedTriangle::PairCount(n)) * m,
                                static_cast<double>(CondensedTriangle::PairCount(m)) * n);
  const double useful = 1.0 + std::floor(terms / 0x1p25);
  // Far more than any machine's cores, and within a long long.
  return useful < 0x1p20 ? static_cast<long long>(useful) : 1LL << 20;
}

void AglFast(int* dimension, int method, int* merge, double* height, double* distance, int n, int m,
             int* row_order, int* col_order, double* data, const AglOptions& options) {
  const PageSource& pages = options.pages != nullptr ? *options.pages : SystemPages();
  // Both triangles in one piece of memory: one mapping per call, or none
  // when the caller's region already holds enough from an earlier call.
  PageRegion own;
  PageRegion& memory = options.memory != nullptr ? *options.memory : own;
  const std::size_t col_start = ColumnTriangleStart(n);
  double* triangles = memory.Reserve(col_start + CondensedTriangle::PairCount(m), pages);
  Dimension rows(n, true, std::in_place, n, triangles);
  Dimension cols(m, false, std::in_place, m, triangles + col_start);
  Matrix x(data, n, m);
  Workers workers(options.threads, std::max(n, m), options.parallel_from, options.block_positions);
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(n) + m;
  const MergeOutput out{dimension, merge, height, distance, end - 2};
  float previous = 0.0f;

  while (static_cast<std::ptrdiff_t>(rows.counter) + cols.counter < end) {
    ClosestPair br = kNoPair;
    ClosestPair bc = kNoPair;
    bool rows_lose = false;
    bool cols_lose = false;
    if (!rows.recompute) br = Closest(rows, workers);
    if (!cols.recompute) bc = Closest(cols, workers);
    if (rows.recompute && cols.recompute) {
      br = Recompute(rows, cols, x, workers);
      bc = Recompute(cols, rows, x, workers);
    } else if (cols.recompute) {
      // Columns win only when strictly below the rows; with no row pair
      // they must be measured to tell a merge from a forced one.
      if (br.first < 0) {
        bc = Recompute(cols, rows, x, workers);
      } else {
        cols_lose = !MayWin(cols, rows, x, br.value, false, &bc, workers);
      }
    } else if (rows.recompute) {
      if (bc.first < 0) {
        br = Recompute(rows, cols, x, workers);
      } else {
        rows_lose = !MayWin(rows, cols, x, bc.value, true, &br, workers);
      }
    }
    const int row_pair[2] = {br.first, br.second};
    const int col_pair[2] = {bc.first, bc.second};
    const std::ptrdiff_t t = static_cast<std::ptrdiff_t>(rows.counter) + cols.counter - 2;

    const PassState pass{rows_lose,        cols_lose,        br.value,        bc.value,
                         rows.counter < n, cols.counter < m, row_pair[0] >= 0};
    switch (Decide(pass)) {
      case Choice::kRows:
        MergePair(rows, cols, row_pair, br.value, NextHeight(br.value, previous), t, out, method, x,
                  workers);
        break;
      case Choice::kColumns:
        MergePair(cols, rows, col_pair, bc.value, NextHeight(bc.value, previous), t, out, method, x,
                  workers);
        break;
      case Choice::kForced: {
        const bool on_rows = rows.counter < n;
        Dimension& dim = on_rows ? rows : cols;
        Dimension& other = on_rows ? cols : rows;
        int pair[2] = {-1, -1};
        LowestActivePair(dim, pair);
        MergePair(dim, other, pair, kForcedDistance, ForcedHeight(previous), t, out, method, x,
                  workers);
        break;
      }
    }
  }

  WriteLeafOrder(rows, row_order);
  WriteLeafOrder(cols, col_order);
}

void AglFast(int* dimension, int method, int* merge, double* height, double* distance, int n, int m,
             int* row_order, int* col_order, double* data) {
  AglFast(dimension, method, merge, height, distance, n, m, row_order, col_order, data,
          AglOptions{});
}

}  // namespace heatclust
