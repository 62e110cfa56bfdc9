#include "agglomerative/internal/row_distances.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <vector>

#include "agglomerative/internal/pair_metrics.h"
#include "agglomerative/internal/team.h"

namespace heatclust {
namespace {

bool IsCoefficient(int metric) { return metric >= kMetricCorrelation; }

// The rows, contiguous, and for the coefficient metrics the prepared form
// of every row that misses no value.
struct Rows {
  Rows(int rows, int cols, const double* data, int metric_code)
      : r(rows),
        c(cols),
        metric(metric_code),
        values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)) {
    const std::ptrdiff_t stride = rows;
    for (std::ptrdiff_t i = 0; i < rows; ++i) {
      double* row = &values[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols)];
      for (std::ptrdiff_t t = 0; t < cols; ++t) row[t] = data[i + t * stride];
    }
    if (IsCoefficient(metric)) Prepare();
  }

  const double* row(int i) const { return &values[Offset(i)]; }
  const double* prepared_row(int i) const { return &prepared[Offset(i)]; }
  std::size_t Offset(int i) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(c);
  }

  void Prepare() {
    prepared.resize(values.size());
    root.resize(static_cast<std::size_t>(r));
    complete.resize(static_cast<std::size_t>(r));
    std::vector<double> ranks(static_cast<std::size_t>(c));
    std::vector<int> index(static_cast<std::size_t>(c));
    const bool centre = metric != kMetricCosine;
    for (int i = 0; i < r; ++i) {
      const double* x = row(i);
      complete[i] = std::none_of(x, x + c, [](double v) { return std::isnan(v); });
      if (!complete[i]) continue;
      if (metric == kMetricSpearman) {
        AverageRanks(x, c, ranks.data(), index.data());
        x = ranks.data();
      }
      PrepareRow(x, c, centre, &prepared[Offset(i)], &root[i]);
    }
  }

  int r;
  int c;
  int metric;
  std::vector<double> values;
  std::vector<double> prepared;
  std::vector<double> root;
  std::vector<char> complete;
};

// Per-thread scratch of the Spearman pairs with missing values.
struct Scratch {
  explicit Scratch(int c)
      : x(static_cast<std::size_t>(c)),
        y(static_cast<std::size_t>(c)),
        rx(static_cast<std::size_t>(c)),
        ry(static_cast<std::size_t>(c)),
        index(static_cast<std::size_t>(c)) {}
  std::vector<double> x, y, rx, ry;
  std::vector<int> index;
};

// Spearman over the coordinates both rows hold: ranks of those values
// alone, as R ranks each pair's complete cases.
double PairwiseSpearman(const double* x, const double* y, int c, Scratch& s) {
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

double Distance(const Rows& rows, int i, int j, Scratch& s) {
  const int metric = rows.metric;
  if (!IsCoefficient(metric)) return MinkowskiDistance(metric, rows.row(i), rows.row(j), rows.c);
  double r;
  if (rows.complete[i] && rows.complete[j]) {
    r = PreparedCorrelation(rows.prepared_row(i), rows.root[i], rows.prepared_row(j), rows.root[j],
                            rows.c);
  } else if (metric == kMetricSpearman) {
    r = PairwiseSpearman(rows.row(i), rows.row(j), rows.c, s);
  } else {
    r = PairwiseCorrelation(rows.row(i), rows.row(j), rows.c, metric != kMetricCosine);
  }
  return FromCoefficient(metric, r);
}

// Where row i's pairs (i, i + 1), ..., (i, r - 1) start in the condensed array.
std::size_t RowStart(int r, int i) {
  const std::size_t n = static_cast<std::size_t>(r);
  const std::size_t k = static_cast<std::size_t>(i);
  return k * (2 * n - k - 1) / 2;
}

}  // namespace

void RowDistances(int r, int c, const double* data, int metric, double* out, int threads) {
  const Rows rows(r, c, data, metric);
  const int team = TeamSize(threads, r - 1);
  std::vector<Scratch> scratch(static_cast<std::size_t>(team), Scratch(c));
  // Rows are handed out a few at a time; the later ones have fewer pairs.
  std::atomic<long long> next_row{0};
  const int chunk = std::max(1, std::min(64, (r - 1) / (8 * team)));
  RunTeam(team, [&](int member) {
    Scratch& s = scratch[static_cast<std::size_t>(member)];
    for (;;) {
      const long long first = next_row.fetch_add(chunk);
      if (first >= r - 1) return;
      const int last = static_cast<int>(std::min<long long>(r - 1, first + chunk));
      for (int i = static_cast<int>(first); i < last; ++i) {
        double* row_out = out + RowStart(r, i);
        for (int j = i + 1; j < r; ++j) row_out[j - i - 1] = Distance(rows, i, j, s);
      }
    }
  });
}

}  // namespace heatclust
