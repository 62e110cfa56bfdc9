// SPDX-License-Identifier: MIT
#include "agglomerative/internal/row_distances.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "agglomerative/internal/pair_metrics.h"
#include "agglomerative/internal/simd/block_sums.h"
#include "agglomerative/internal/thread_team.h"

namespace heatclust {
namespace {

// Later rows are taken eight at a time where they and the earlier row are
// clean: eight sums side by side, each in its own lane and in ascending
// coordinate order, exactly as one pair alone is summed.
constexpr int kBlock = simd::kBlockRows;

// The rows, contiguous; which are clean (no missing value; finite, for the
// Minkowski family); the basis the clean pairs are summed over (the
// prepared rows for the coefficients, the rows themselves otherwise), and
// that basis interleaved by blocks of kBlock rows.
struct Rows {
  Rows(int rows, int cols, const double* data, int metric_code)
      : r(rows),
        c(cols),
        metric(metric_code),
        values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)),
        clean(static_cast<std::size_t>(rows)),
        root(static_cast<std::size_t>(rows)) {
    const std::ptrdiff_t stride = rows;
    for (std::ptrdiff_t i = 0; i < rows; ++i) {
      double* row = values.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(cols);
      for (std::ptrdiff_t t = 0; t < cols; ++t) row[t] = data[i + t * stride];
    }
    if (IsCoefficient(metric)) {
      Prepare();
    } else {
      for (int i = 0; i < r; ++i) clean[i] = IsFiniteRow(row(i), c);
    }
    Interleave();
  }

  std::size_t Offset(int i) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(c);
  }
  const double* row(int i) const { return values.data() + Offset(i); }
  const double* basis_row(int i) const {
    return IsCoefficient(metric) ? prepared.data() + Offset(i) : row(i);
  }
  const double* panel(int block) const {
    return panels.data() + static_cast<std::size_t>(block) * kBlock * static_cast<std::size_t>(c);
  }

  void Prepare() {
    prepared.resize(values.size());
    PairScratch s(c);
    for (int i = 0; i < r; ++i) {
      clean[i] = PrepareCoefficientRow(metric, row(i), c, prepared.data() + Offset(i), &root[i], s);
    }
  }

  void Interleave() {
    const int blocks = r / kBlock;
    panels.resize(static_cast<std::size_t>(blocks) * kBlock * static_cast<std::size_t>(c));
    block_clean.resize(static_cast<std::size_t>(blocks));
    for (int b = 0; b < blocks; ++b) {
      double* out =
          panels.data() + static_cast<std::size_t>(b) * kBlock * static_cast<std::size_t>(c);
      bool all = true;
      for (int k = 0; k < kBlock; ++k) {
        const int i = b * kBlock + k;
        all = all && clean[i];
        if (!clean[i]) continue;
        const double* x = basis_row(i);
        for (int t = 0; t < c; ++t) out[static_cast<std::size_t>(t) * kBlock + k] = x[t];
      }
      block_clean[b] = all;
    }
  }

  int r;
  int c;
  int metric;
  std::vector<double> values;
  std::vector<double> prepared;
  std::vector<char> clean;
  std::vector<double> root;
  std::vector<double> panels;
  std::vector<char> block_clean;
};

template <int kMetric>
double Finish(const Rows& rows, int i, int j, double sum) {
  return FinishSum<kMetric>(sum, rows.root[i], rows.root[j]);
}

template <int kMetric>
double CleanDistance(const Rows& rows, int i, int j) {
  const double* x = rows.basis_row(i);
  const double* y = rows.basis_row(j);
  double sum = StartSum<kMetric>();
  for (int t = 0; t < rows.c; ++t) sum = CleanStep<kMetric>(sum, x[t], y[t]);
  return Finish<kMetric>(rows, i, j, sum);
}

template <int kMetric>
void CleanBlock(const Rows& rows, int i, int block, double* out) {
  double sums[kBlock];
  simd::BlockSums(kMetric, rows.basis_row(i), rows.panel(block), rows.c, StartSum<kMetric>(), sums);
  for (int k = 0; k < kBlock; ++k) out[k] = Finish<kMetric>(rows, i, block * kBlock + k, sums[k]);
}

// Where row i's pairs (i, i + 1), ..., (i, r - 1) start in the condensed array.
std::size_t RowStart(int r, int i) {
  const std::size_t n = static_cast<std::size_t>(r);
  const std::size_t k = static_cast<std::size_t>(i);
  return k * (2 * n - k - 1) / 2;
}

// The pairs (i, j), j > i, of the rows i of [first, last), into `out` (the
// whole condensed array). Blocks of later rows are the outer loop, so that
// a block is read once for all the rows of the group while it is in cache.
// `out` holds the pairs from position `base` of the condensed array on.
template <int kMetric>
void GroupPairs(const Rows& rows, int first, int last, double* out, std::size_t base,
                PairScratch& s) {
  const int r = rows.r;
  const auto one = [&](int i, int j) {
    out[RowStart(r, i) - base + static_cast<std::size_t>(j - i - 1)] =
        rows.clean[i] && rows.clean[j]
            ? CleanDistance<kMetric>(rows, i, j)
            : MissingPairDistance(rows.metric, rows.row(i), rows.row(j), rows.c, s);
  };
  // Rows i < j before the first whole block after i, one by one.
  const auto block_start = [](int i) { return (i + kBlock) / kBlock * kBlock; };
  for (int i = first; i < last; ++i) {
    for (int j = i + 1; j < std::min(r, block_start(i)); ++j) one(i, j);
  }
  const int whole_end = r / kBlock * kBlock;
  for (int j = block_start(first); j < whole_end; j += kBlock) {
    const int block = j / kBlock;
    for (int i = first; i < last && block_start(i) <= j; ++i) {
      if (rows.clean[i] && rows.block_clean[block]) {
        CleanBlock<kMetric>(rows, i, block, out + (RowStart(r, i) - base) + (j - i - 1));
      } else {
        for (int k = j; k < j + kBlock; ++k) one(i, k);
      }
    }
  }
  for (int i = first; i < last; ++i) {
    for (int j = std::max(whole_end, block_start(i)); j < r; ++j) one(i, j);
  }
}

void GroupPairs(const Rows& rows, int first, int last, double* out, std::size_t base,
                PairScratch& s) {
  WithMetric(rows.metric, [&](auto metric) {
    GroupPairs<decltype(metric)::value>(rows, first, last, out, base, s);
  });
}

// Spearman over the coordinates both rows hold: ranks of those values
// alone, as R ranks each pair's complete cases.
double PairwiseSpearman(const double* x, const double* y, int c, PairScratch& s) {
  int used = 0;
  for (int t = 0; t < c; ++t) {
    if (std::isnan(x[t]) || std::isnan(y[t])) continue;
    s.x[used] = x[t];
    s.y[used] = y[t];
    ++used;
  }
  AverageRanks(s.x.data(), used, s.rx.data(), s.index.data());
  AverageRanks(s.y.data(), used, s.ry.data(), s.index.data());
  return PairwiseCorrelation(s.rx.data(), s.ry.data(), used, true);
}

}  // namespace

double MissingPairDistance(int metric, const double* x, const double* y, int c, PairScratch& s) {
  if (!IsCoefficient(metric)) return MinkowskiDistance(metric, x, y, c);
  const double r = metric == kMetricSpearman
                       ? PairwiseSpearman(x, y, c, s)
                       : PairwiseCorrelation(x, y, c, metric != kMetricCosine);
  return FromCoefficient(metric, r);
}

bool PrepareCoefficientRow(int metric, const double* x, int c, double* prepared, double* root,
                           PairScratch& s) {
  if (std::any_of(x, x + c, [](double v) { return std::isnan(v); })) return false;
  if (metric == kMetricSpearman) {
    AverageRanks(x, c, s.rx.data(), s.index.data());
    x = s.rx.data();
  }
  PrepareRow(x, c, metric != kMetricCosine, prepared, root);
  return true;
}

void RowDistances(int r, int c, const double* data, int metric, double* out, int threads) {
  RowDistancesOfRows(r, c, data, metric, {RowRun{0, r}}, out, threads);
}

void RowDistancesOfRows(int r, int c, const double* data, int metric,
                        const std::vector<RowRun>& runs, double* out, int threads) {
  // Rows are handed out in groups, which share each block's trip through
  // the cache; the groups are small enough to balance the work. The last
  // row has no later partner.
  struct Group {
    int first;
    int last;
    std::size_t offset;  // where row `first`'s pairs go in `out`
  };
  std::vector<Group> groups;
  std::size_t offset = 0;
  for (const RowRun& run : runs) {
    for (int first = run.begin; first < run.end; first += kRowsPerGroup) {
      const int last = std::min(run.end, first + kRowsPerGroup);
      if (first < r - 1) groups.push_back(Group{first, std::min(last, r - 1), offset});
      offset += RowStart(r, last) - RowStart(r, first);
    }
  }
  const Rows rows(r, c, data, metric);
  ThreadTeam team(threads);
  std::vector<PairScratch> scratch(static_cast<std::size_t>(team.size()), PairScratch(c));
  team.ForEach(static_cast<int>(groups.size()), [&](int g, int member) {
    const Group& group = groups[static_cast<std::size_t>(g)];
    GroupPairs(rows, group.first, group.last, out + group.offset, RowStart(r, group.first),
               scratch[static_cast<std::size_t>(member)]);
  });
}

}  // namespace heatclust
