#include "agglomerative/internal/agl_fast.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "agglomerative/distance.h"
#include "agglomerative/extract.h"
#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/data_update.h"
#include "agglomerative/internal/height.h"
#include "agglomerative/internal/linkage.h"
#include "agglomerative/internal/nearest_pairs.h"
#include "agglomerative/internal/recompute_bound.h"
#include "agglomerative/internal/simd/pair_sums.h"
#include "agglomerative/internal/simd/square_roots.h"

namespace heatclust {
namespace {

constexpr double kNoPair = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr ClosestPair kNone{kNoPair, -1, -1};

// Working state of one dimension (its k positions are rows or columns).
struct Dimension {
  Dimension(int k, bool rows)
      : count(k),
        is_row(rows),
        dist(k),
        nearest(k),
        column(static_cast<std::size_t>(k)),
        next_active(static_cast<std::size_t>(k)),
        prev_active(static_cast<std::size_t>(k)),
        active(std::make_unique<bool[]>(static_cast<std::size_t>(k))),
        member(static_cast<std::size_t>(k)),
        size(static_cast<std::size_t>(k), 1),
        links(static_cast<std::size_t>(k), Link{0, 0}),
        leaving(static_cast<std::size_t>(k)),
        before(static_cast<std::size_t>(k)),
        after(static_cast<std::size_t>(k)) {
    for (int p = 0; p < k; ++p) {
      active[p] = true;
      member[p] = -(p + 1);
      next_active[p] = p + 1;
      prev_active[p] = p - 1;
    }
    stack.reserve(static_cast<std::size_t>(k) + 1);
  }

  int active_count() const { return count - (counter - 1); }

  void Unlink(int a) {
    const int before_a = prev_active[a];
    const int after_a = next_active[a];
    if (before_a >= 0) {
      next_active[before_a] = after_a;
    } else {
      first_active = after_a;
    }
    if (after_a < count) prev_active[after_a] = before_a;
  }

  int count;
  bool is_row;
  // While recomputing: running sums of squares (exact sums right after a
  // full recomputation). From the first merge on: the distances.
  CondensedTriangle dist;
  NearestPairs nearest;          // valid from the first merge on
  std::vector<double> column;    // a merge's new distances to earlier positions
  std::vector<int> next_active;  // the next active position, or count
  std::vector<int> prev_active;  // the previous one, or -1
  int first_active = 0;
  std::unique_ptr<bool[]> active;
  std::vector<int> member;
  std::vector<int> size;
  std::vector<Link> links;
  std::vector<int> stack;
  // The other dimension's merges move this dimension's coordinates; these
  // hold the items' values at the two coordinates concerned.
  std::vector<double> leaving;
  std::vector<double> before;
  std::vector<double> after;
  RunningSums running;
  int counter = 1;
  bool recompute = true;
};

// The data matrix and the scratch of full recomputations.
struct Matrix {
  Matrix(double* values, int rows, int cols)
      : data(values),
        n(rows),
        m(cols),
        block_rows(BlockRows(rows, cols)),
        block(static_cast<std::size_t>(block_rows) * static_cast<std::size_t>(cols)),
        coord(static_cast<std::size_t>(simd::kMaxCoordinates)),
        index(static_cast<std::size_t>(std::max(rows, cols))) {}

  // Rows per transposed block: the kernel's most, unless that would add
  // more than about 1/64 of the literal's n^2 + m^2 to the working memory.
  static int BlockRows(int rows, int cols) {
    const double literal = static_cast<double>(rows) * rows + static_cast<double>(cols) * cols;
    const double fit = literal / (64.0 * cols);
    return fit >= simd::kMaxCoordinates ? simd::kMaxCoordinates
                                        : std::max(4, static_cast<int>(fit));
  }

  double* data;
  int n;
  int m;
  int block_rows;
  std::vector<double> block;         // a block of rows, transposed, for column items
  std::vector<const double*> coord;  // one block's coordinate arrays
  std::vector<int> index;            // the active coordinates, ascending
};

struct MergeOutput {
  int* dimension;
  int* merge;
  double* height;
  double* distance;      // may be null: Agl has no such output
  std::ptrdiff_t total;  // N = n + m - 2
};

// Exact sums of squares of every pair of `dim` over the other dimension's
// active positions, in the literal order of summation.
void ExactSums(Dimension& dim, const Dimension& other, Matrix& x) {
  double* sums = dim.dist.data();
  int len = 0;
  for (int i = 0; i < other.count; ++i) {
    if (other.active[i]) x.index[len++] = i;
  }
  if (len == 0) std::fill(sums, sums + dim.dist.size(), 0.0);
  const std::ptrdiff_t n = x.n;
  const int k = dim.count;
  const int step = dim.is_row ? simd::kMaxCoordinates : x.block_rows;
  for (int start = 0; start < len; start += step) {
    const int block = std::min(step, len - start);
    for (int j = 0; j < block; ++j) {
      const std::ptrdiff_t c = x.index[start + j];
      if (dim.is_row) {
        x.coord[j] = x.data + c * n;  // column c: one value per row
      } else {
        double* row = x.block.data() + static_cast<std::ptrdiff_t>(j) * k;
        for (std::ptrdiff_t p = 0; p < k; ++p) row[p] = x.data[p * n + c];
        x.coord[j] = row;
      }
    }
    // The first block starts every sum at zero without a pass to clear the
    // triangle.
    if (start == 0) {
      simd::StorePairSums(x.coord.data(), block, k, sums);
    } else {
      simd::AccumulatePairSums(x.coord.data(), block, k, sums);
    }
  }
}

// The pair a literal scan of the distances sqrt(sum) would pick, found on
// the sums (sqrt is monotone), and the running-sum state of exact sums.
ClosestPair ClosestOfSums(Dimension& dim, int terms) {
  const double* sums = dim.dist.data();
  const std::size_t total = dim.dist.size();
  double smallest = kInfinity;
  double largest = 0.0;
  std::size_t nonfinite = 0;
  for (std::size_t i = 0; i < total; ++i) {
    const double s = sums[i];
    if (s < kInfinity) {
      smallest = s < smallest ? s : smallest;
      largest = s > largest ? s : largest;
    } else {
      ++nonfinite;
    }
  }
  dim.running.smallest = smallest;
  dim.running.nonfinite = nonfinite;
  dim.running.error = ResetError(largest, terms);
  if (!(smallest < kInfinity)) return kNone;

  // The first pair in scan order whose distance equals the smallest one.
  // Sums that round to the same distance lie below the square of the next
  // distance up; the margin covers the rounding of that square.
  const double d = std::sqrt(smallest);
  const double up = std::nextafter(d, kInfinity);
  const double limit = up * up * (1.0 + 0x1p-50) + 4.0 * std::numeric_limits<double>::denorm_min();
  const int k = dim.count;
  std::size_t i = 0;
  for (int p = 0; p < k; ++p) {
    for (int q = p + 1; q < k; ++q, ++i) {
      const double s = sums[i];
      if (s <= limit && std::sqrt(s) == d) return ClosestPair{d, p, q};
    }
  }
  return kNone;  // not reached: the smallest sum itself qualifies
}

// A full recomputation of a dimension that has not merged: exact sums, its
// closest pair, and fresh running sums.
ClosestPair Recompute(Dimension& dim, const Dimension& other, Matrix& x) {
  if (dim.count < 2) return kNone;
  ExactSums(dim, other, x);
  return ClosestOfSums(dim, other.active_count());
}

// Whether the recomputing dimension `dim` may beat the other dimension's
// exact best distance t (strict: dim must come out <= t to win, as the
// rows win an exact tie; otherwise < t). On false, dim loses the pass and
// keeps its running sums. On true, *best is dim's exact closest pair from
// a full recomputation.
bool MayWin(Dimension& dim, const Dimension& other, Matrix& x, double t, bool strict,
            ClosestPair* best) {
  if (dim.count < 2) return false;
  const int terms = other.active_count();
  const double proof = ProofThreshold(t, strict, terms, dim.running.error);
  if (dim.running.nonfinite == 0 && dim.running.smallest >= proof) return false;

  // Pairs the bound cannot settle are measured exactly; when many are
  // unsettled, a full recomputation is cheaper and renews the sums.
  const std::size_t limit = dim.dist.size() / 8 + 16;
  std::size_t unsettled = 0;
  const double* sums = dim.dist.data();
  const int k = dim.count;
  const int len = dim.is_row ? x.m : x.n;
  bool* mask = other.active.get();
  std::size_t i = 0;
  for (int p = 0; p < k; ++p) {
    for (int q = p + 1; q < k; ++q, ++i) {
      const double s = sums[i];
      if (std::isfinite(s) && s >= proof) continue;
      if (++unsettled > limit) {
        *best = Recompute(dim, other, x);
        return true;
      }
      const double d = EuclideanDist(x.data, p, q, x.n, len, dim.is_row, mask);
      if (strict ? d <= t : d < t) {
        *best = Recompute(dim, other, x);
        return true;
      }
    }
  }
  return false;
}

// From sums to distances, for the merge that ends the recompute stage.
void EnterUpdateStage(Dimension& dim) {
  simd::SquareRootsInPlace(dim.dist.data(), dim.dist.size());
  dim.nearest.Build(dim.dist);
}

// When no pair of the dimension is valid, merge its two lowest active
// positions, so that the call still makes every merge exactly once.
void LowestActivePair(const Dimension& dim, int pair[2]) {
  int found = 0;
  for (int p = 0; p < dim.count && found < 2; ++p) {
    if (dim.active[p]) pair[found++] = p;
  }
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

// The linkage update of a merge of a into b, and the offers of the new
// distances; one instance per rule so that the loops carry no dispatch.
template <int kMethod>
void UpdateDistances(Dimension& dim, int a, int b) {
  const double sa = dim.size[a];
  const double sb = dim.size[b];
  const double s = sa + sb;
  CondensedTriangle& D = dim.dist;
  const double dAB = D.at(a, b);
  // Position a is gone. Its entries in the rows of earlier active positions
  // become NaN, which is never a candidate, so rescans need no flags; its
  // own row is never read again. The new distances go to `column` first so
  // that the scattered loads of the update are not held up by the tree.
  // Active positions are walked through their links, in ascending order.
  const int* next = dim.next_active.data();
  const int* size = dim.size.data();
  double* column = dim.column.data();
  int l = dim.first_active;
  for (; l < a; l = next[l]) {
    double& la = D.at(l, a);
    double& lb = D.at(l, b);
    const double updated = LinkageUpdate(kMethod, la, lb, dAB, sa, sb, s, size[l]);
    lb = updated;
    la = kNaN;
    column[l] = updated;
  }
  const double* row_a = D.row(a);  // entries (a, l) at l - a - 1
  for (l = next[a]; l < b; l = next[l]) {
    double& lb = D.at(l, b);
    const double updated = LinkageUpdate(kMethod, row_a[l - a - 1], lb, dAB, sa, sb, s, size[l]);
    lb = updated;
    column[l] = updated;
  }
  double* row_b = D.row(b);  // entries (b, l) at l - b - 1
  for (l = next[b]; l < dim.count; l = next[l]) {
    row_b[l - b - 1] =
        LinkageUpdate(kMethod, row_a[l - a - 1], row_b[l - b - 1], dAB, sa, sb, s, size[l]);
  }
  for (l = dim.first_active; l < b; l = next[l]) {
    if (l != a) dim.nearest.Offer(l, b, column[l], a, D);
  }
}

void UpdateDistances(Dimension& dim, int a, int b, int method) {
  switch (method) {
    case kAverage:
      UpdateDistances<kAverage>(dim, a, b);
      break;
    case kCentroid:
      UpdateDistances<kCentroid>(dim, a, b);
      break;
    case kSingle:
      UpdateDistances<kSingle>(dim, a, b);
      break;
    case kComplete:
      UpdateDistances<kComplete>(dim, a, b);
      break;
    default:  // every other code is Ward
      UpdateDistances<kWard>(dim, a, b);
      break;
  }
}

// Merges positions a < b of `dim`; the survivor is b, the higher position.
// d is the merge's distance as the pass found it, h its height by the
// height rule.
void MergePair(Dimension& dim, Dimension& other, const int pair[2], double d, double h,
               std::ptrdiff_t t, const MergeOutput& out, int method, Matrix& x) {
  const int a = pair[0];
  const int b = pair[1];
  const int r = dim.counter;
  if (dim.recompute) EnterUpdateStage(dim);

  dim.links[r] = Link{dim.member[a], dim.member[b]};
  out.merge[t] = dim.member[a];
  out.merge[out.total + t] = dim.member[b];
  out.height[t] = h;
  if (out.distance != nullptr) out.distance[t] = d;
  out.dimension[t] = dim.is_row ? 0 : 1;

  const double sa = dim.size[a];
  const double sb = dim.size[b];
  const double s = sa + sb;
  UpdateDistances(dim, a, b, method);
  dim.nearest.Remove(a);
  dim.nearest.Rescan(b, dim.dist);

  const bool track = other.recompute && other.count >= 2;
  if (track) {
    GatherCoordinate(other, x, a, other.leaving.data());
    GatherCoordinate(other, x, b, other.before.data());
  }
  if (dim.is_row) {
    MergeDataRows(x.data, x.n, x.m, a, b, sa, sb, s);
  } else {
    MergeDataColumns(x.data, x.n, a, b, sa, sb, s);
  }
  if (track) {
    GatherCoordinate(other, x, b, other.after.data());
    UpdateRunningSums(other.dist.data(), other.count, other.leaving.data(), other.before.data(),
                      other.after.data(), other.running);
  }

  dim.member[a] = r;
  dim.member[b] = r;
  dim.active[a] = false;
  dim.Unlink(a);
  dim.size[b] = dim.size[a] + dim.size[b];
  dim.recompute = false;
  dim.counter = r + 1;
}

enum class Choice { kRows, kColumns, kForced };

// The literal's choice: rows if dr < dc, columns if dc < dr, the rows on an
// exact tie with a valid row pair, and a forced merge when neither
// dimension has a valid pair. A recomputing dimension proved to lose has no
// exact value; the other dimension's pair then wins, its tie rule included.
Choice Decide(bool rows_lose, bool cols_lose, double dr, double dc, bool rows_left, bool cols_left,
              bool row_pair_valid) {
  if (cols_lose) return Choice::kRows;
  if (rows_lose) return Choice::kColumns;
  if (dr < dc && rows_left) return Choice::kRows;
  if (dc < dr && cols_left) return Choice::kColumns;
  return row_pair_valid ? Choice::kRows : Choice::kForced;
}

void WriteLeafOrder(Dimension& dim, int* order) {
  if (dim.count == 1) {
    order[0] = 1;
    return;
  }
  ExtractWithStack(dim.links.data(), order, dim.counter - 1, dim.stack);
}

}  // namespace

void AglFast(int* dimension, int method, int* merge, double* height, double* distance, int n, int m,
             int* row_order, int* col_order, double* data) {
  Dimension rows(n, true);
  Dimension cols(m, false);
  Matrix x(data, n, m);
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(n) + m;
  const MergeOutput out{dimension, merge, height, distance, end - 2};
  float previous = 0.0f;

  while (static_cast<std::ptrdiff_t>(rows.counter) + cols.counter < end) {
    ClosestPair br = kNone;
    ClosestPair bc = kNone;
    bool rows_lose = false;
    bool cols_lose = false;
    if (!rows.recompute) br = rows.nearest.Top(rows.dist);
    if (!cols.recompute) bc = cols.nearest.Top(cols.dist);
    if (rows.recompute && cols.recompute) {
      br = Recompute(rows, cols, x);
      bc = Recompute(cols, rows, x);
    } else if (cols.recompute) {
      // Columns win only when strictly below the rows; with no row pair
      // they must be measured to tell a merge from a forced one.
      if (br.first < 0) {
        bc = Recompute(cols, rows, x);
      } else {
        cols_lose = !MayWin(cols, rows, x, br.value, false, &bc);
      }
    } else if (rows.recompute) {
      if (bc.first < 0) {
        br = Recompute(rows, cols, x);
      } else {
        rows_lose = !MayWin(rows, cols, x, bc.value, true, &br);
      }
    }
    const double dr = br.value;
    const double dc = bc.value;
    const int row_pair[2] = {br.first, br.second};
    const int col_pair[2] = {bc.first, bc.second};
    const std::ptrdiff_t t = static_cast<std::ptrdiff_t>(rows.counter) + cols.counter - 2;

    const Choice choice =
        Decide(rows_lose, cols_lose, dr, dc, rows.counter < n, cols.counter < m, row_pair[0] >= 0);
    switch (choice) {
      case Choice::kRows:
        MergePair(rows, cols, row_pair, dr, NextHeight(dr, previous), t, out, method, x);
        break;
      case Choice::kColumns:
        MergePair(cols, rows, col_pair, dc, NextHeight(dc, previous), t, out, method, x);
        break;
      case Choice::kForced: {
        const bool on_rows = rows.counter < n;
        Dimension& dim = on_rows ? rows : cols;
        Dimension& other = on_rows ? cols : rows;
        int pair[2] = {-1, -1};
        LowestActivePair(dim, pair);
        MergePair(dim, other, pair, kForcedDistance, ForcedHeight(previous), t, out, method, x);
        break;
      }
    }
  }

  WriteLeafOrder(rows, row_order);
  WriteLeafOrder(cols, col_order);
}

}  // namespace heatclust
