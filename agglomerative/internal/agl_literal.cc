// SPDX-License-Identifier: MIT
#include "agglomerative/internal/agl_literal.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "agglomerative/distance.h"
#include "agglomerative/extract.h"
#include "agglomerative/internal/data_update.h"
#include "agglomerative/internal/height.h"
#include "agglomerative/internal/linkage.h"

namespace heatclust {
namespace {

// Working state of one dimension (its k positions are rows or columns).
struct Dimension {
  explicit Dimension(int k)
      : count(k),
        storage(static_cast<std::size_t>(k) * static_cast<std::size_t>(k), 0.0),
        D(static_cast<std::size_t>(k)),
        active(std::make_unique<bool[]>(static_cast<std::size_t>(k))),
        member(static_cast<std::size_t>(k)),
        size(static_cast<std::size_t>(k), 1),
        links(static_cast<std::size_t>(k), Link{0, 0}) {
    for (int p = 0; p < k; ++p) {
      D[p] = storage.data() + static_cast<std::size_t>(p) * static_cast<std::size_t>(k);
      active[p] = true;
      member[p] = -(p + 1);
    }
    // A depth-first walk never holds more than one pending member per level
    // plus one, so k + 1 entries make Extract allocation-free.
    stack.reserve(static_cast<std::size_t>(k) + 1);
  }

  int count;
  std::vector<double> storage;  // k x k distances, row p at p * k
  std::vector<double*> D;
  std::unique_ptr<bool[]> active;
  std::vector<int> member;  // member number of the cluster at each position
  std::vector<int> size;    // leaves in that cluster
  std::vector<Link> links;  // record r holds merge r; record 0 holds none
  std::vector<int> stack;
  int counter = 1;  // 1-based number of the dimension's next merge
  bool recompute = true;
};

// The caller's output buffers and where the next merge goes.
struct MergeOutput {
  int* dimension;
  int* merge;
  double* height;
  double* distance;      // may be null: Agl has no such output
  std::ptrdiff_t total;  // N = n + m - 2
};

// When no pair of the dimension is valid, merge its two lowest active
// positions, so that the call still makes every merge exactly once.
void LowestActivePair(const Dimension& dim, int pair[2]) {
  int found = 0;
  for (int p = 0; p < dim.count && found < 2; ++p) {
    if (dim.active[p]) pair[found++] = p;
  }
}

// Merges positions a < b of `dim`. `is_row` picks the data update's
// orientation; the survivor is always b, the higher position.
void MergePair(Dimension& dim, bool is_row, const int pair[2], double d, double h, std::ptrdiff_t t,
               const MergeOutput& out, int method, double* data, int n, int m) {
  const int a = pair[0];
  const int b = pair[1];
  const int r = dim.counter;

  dim.links[r] = Link{dim.member[a], dim.member[b]};
  out.merge[t] = dim.member[a];
  out.merge[out.total + t] = dim.member[b];
  out.height[t] = h;
  if (out.distance != nullptr) out.distance[t] = d;
  out.dimension[t] = is_row ? 0 : 1;

  const double sa = dim.size[a];
  const double sb = dim.size[b];
  const double s = sa + sb;
  double** D = dim.D.data();
  const double dAB = D[a][b];
  for (int l = 0; l < dim.count; ++l) {
    if (!dim.active[l] || l == a || l == b) continue;
    const double updated = LinkageUpdate(method, D[a][l], D[b][l], dAB, sa, sb, s, dim.size[l]);
    D[b][l] = updated;
    D[l][b] = updated;
  }

  if (is_row) {
    MergeDataRows(data, n, m, a, b, sa, sb, s);
  } else {
    MergeDataColumns(data, n, a, b, sa, sb, s);
  }

  dim.member[a] = r;
  dim.member[b] = r;
  dim.active[a] = false;
  dim.size[b] = dim.size[a] + dim.size[b];
  dim.recompute = false;
  dim.counter = r + 1;
}

void WriteLeafOrder(Dimension& dim, int* order) {
  // A single position makes no merge and so has no root record.
  if (dim.count == 1) {
    order[0] = 1;
    return;
  }
  ExtractWithStack(dim.links.data(), order, dim.counter - 1, dim.stack);
}

}  // namespace

void AglLiteral(int* dimension, int method, int* merge, double* height, double* distance, int n,
                int m, int* row_order, int* col_order, double* data) {
  Dimension rows(n);
  Dimension cols(m);
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(n) + m;
  const MergeOutput out{dimension, merge, height, distance, end - 2};
  float previous = 0.0f;

  while (static_cast<std::ptrdiff_t>(rows.counter) + cols.counter < end) {
    // Until a dimension first merges, its distances follow the other
    // dimension's merges, so they are rebuilt from the data every pass.
    if (rows.recompute) {
      PDist(data, rows.D.data(), n, m, true, rows.active.get(), cols.active.get());
    }
    if (cols.recompute) {
      PDist(data, cols.D.data(), m, n, false, cols.active.get(), rows.active.get());
    }
    int row_pair[2];
    int col_pair[2];
    const double dr = Min_Index(rows.D.data(), n, row_pair, rows.active.get());
    const double dc = Min_Index(cols.D.data(), m, col_pair, cols.active.get());
    const std::ptrdiff_t t = static_cast<std::ptrdiff_t>(rows.counter) + cols.counter - 2;

    if (dc < dr && cols.counter < m) {
      MergePair(cols, false, col_pair, dc, NextHeight(dc, previous), t, out, method, data, n, m);
    } else if (row_pair[0] >= 0) {
      // dr < dc, or an exact tie dr == dc, which the rows win. (A valid
      // pair is below the largest double, so dr < dc implies one.)
      MergePair(rows, true, row_pair, dr, NextHeight(dr, previous), t, out, method, data, n, m);
    } else {
      // Neither dimension has a valid pair although merges remain: every
      // remaining distance is NaN or infinite. Rows first, then columns.
      Dimension& dim = rows.counter < n ? rows : cols;
      int pair[2] = {-1, -1};
      LowestActivePair(dim, pair);
      MergePair(dim, &dim == &rows, pair, kForcedDistance, ForcedHeight(previous), t, out, method,
                data, n, m);
    }
  }

  WriteLeafOrder(rows, row_order);
  WriteLeafOrder(cols, col_order);
}

}  // namespace heatclust
