// SPDX-License-Identifier: MIT
// The fast agglomeration against the literal one, output bit for output bit,
// over matrices chosen to provoke every tie and every special value.
#include "agglomerative/internal/agl_fast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "agglomerative/internal/agl_literal.h"
#include "support/agl_result.h"

namespace {

using heatclust::testing::AglResult;
using heatclust::testing::ExpectCompleteHierarchies;
using heatclust::testing::RunAgl;
using heatclust::testing::SameBits;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using heatclust::testing::RunAglDistances;

void Literal(int* dimension, const int* method, int* merge, double* height, double* distance,
             const int* dims, int* row_order, int* col_order, double* data,
             const int* /*threads*/) {
  heatclust::AglLiteral(dimension, *method, merge, height, distance, dims[0], dims[1], row_order,
                        col_order, data);
}

void Fast(int* dimension, const int* method, int* merge, double* height, const int* dims,
          int* row_order, int* col_order, double* data) {
  heatclust::AglFast(dimension, *method, merge, height, nullptr, dims[0], dims[1], row_order,
                     col_order, data);
}

// The outputs the two calls share, compared bit for bit.
std::string CompareShared(const AglResult& got, const AglResult& want) {
  if (got.dimension != want.dimension) return "dimension flags";
  if (got.merge != want.merge) return "merge matrix";
  if (!SameBits(got.height, want.height)) return "heights";
  if (got.row_order != want.row_order) return "row order";
  if (got.col_order != want.col_order) return "column order";
  if (!SameBits(got.data, want.data)) return "data matrix";
  return "";
}

// Sanitizer builds run the large cases scaled down; HEATCLUST_TEST_SCALE
// (a percentage) overrides the choice either way.
int ScalePercent() {
  if (const char* env = std::getenv("HEATCLUST_TEST_SCALE")) return std::max(1, std::atoi(env));
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
  return 25;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
  return 25;
#endif
#endif
  return 100;
}

// A team of exactly `threads` (the entry would cap it at the cores) that
// shares out every update, in blocks of three positions, so that small
// matrices take each parallel path and dimensions shorter than the team
// leave members without work.
void FastTeam(int threads, int* dimension, const int* method, int* merge, double* height,
              double* distance, const int* dims, int* row_order, int* col_order, double* data) {
  heatclust::AglOptions options;
  options.threads = threads;
  options.parallel_from = 0;
  options.block_positions = 2;
  heatclust::AglFast(dimension, *method, merge, height, distance, dims[0], dims[1], row_order,
                     col_order, data, options);
}

template <int kThreads>
void FastTeamOf(int* dimension, const int* method, int* merge, double* height, double* distance,
                const int* dims, int* row_order, int* col_order, double* data, const int*) {
  FastTeam(kThreads, dimension, method, merge, height, distance, dims, row_order, col_order, data);
}

std::string CompareWithDistances(const AglResult& got, const AglResult& want) {
  if (std::string diff = CompareShared(got, want); !diff.empty()) return diff;
  if (!SameBits(got.distance, want.distance)) return "distances";
  return "";
}

// Returns a description of the first difference, or an empty string: the
// fast Agl, AglDistances, and teams of 2, 3 and 8 threads (or only the
// team at `one_team` of those three) against the literal.
std::string Compare(int method, int n, int m, const std::vector<double>& data, int one_team = -1) {
  const AglResult want = RunAglDistances(&Literal, method, n, m, data);
  const AglResult fast = RunAgl(&Fast, method, n, m, data);
  if (std::string diff = CompareShared(fast, want); !diff.empty()) return "Agl: " + diff;
  const AglResult got = RunAglDistances(&AglDistances, method, n, m, data);
  if (std::string diff = CompareWithDistances(got, want); !diff.empty()) {
    return "AglDistances: " + diff;
  }
  const struct {
    int threads;
    heatclust::testing::AglDistancesFunction run;
  } teams[] = {{2, &FastTeamOf<2>}, {3, &FastTeamOf<3>}, {8, &FastTeamOf<8>}};
  for (int i = 0; i < 3; ++i) {
    if (one_team >= 0 && i != one_team) continue;
    const auto& team = teams[i];
    const AglResult shared = RunAglDistances(team.run, method, n, m, data);
    if (std::string diff = CompareWithDistances(shared, want); !diff.empty()) {
      return std::to_string(team.threads) + " threads: " + diff;
    }
  }
  return "";
}

enum class Kind {
  kNormal,
  kSmallIntegers,  // exact ties everywhere, within and between dimensions
  kRepeated,       // duplicated rows and columns
  kConstant,
  kNaN,
  kInfinities,
  kHuge,
  kTiny,
  kMixed,
  kCount
};

const char* KindName(Kind kind) {
  static const char* const kNames[] = {"normal", "small integers", "repeated", "constant",
                                       "NaN",    "infinities",     "huge",     "tiny",
                                       "mixed"};
  return kNames[static_cast<int>(kind)];
}

std::vector<double> MakeMatrix(Kind kind, int n, int m, std::mt19937& gen) {
  std::normal_distribution<double> normal;
  std::uniform_int_distribution<int> small(0, 3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> x(static_cast<size_t>(n) * m);
  auto at = [&](int r, int c) -> double& { return x[r + static_cast<size_t>(c) * n]; };
  switch (kind) {
    case Kind::kSmallIntegers:
      for (double& v : x) v = small(gen);
      break;
    case Kind::kConstant:
      std::fill(x.begin(), x.end(), unit(gen) < 0.5 ? 0.0 : 2.5);
      break;
    case Kind::kHuge:
      // Around the square root of the largest double, where sums overflow.
      for (double& v : x) v = normal(gen) * (unit(gen) < 0.5 ? 1e154 : 1e150);
      break;
    case Kind::kTiny:
      // Squares underflow to subnormals and to zero.
      for (double& v : x) v = normal(gen) * (unit(gen) < 0.5 ? 1e-160 : 1e-310);
      break;
    default:
      for (double& v : x) v = normal(gen);
      break;
  }
  if (kind == Kind::kRepeated || kind == Kind::kMixed) {
    for (int r = 1; r < n; ++r) {
      if (unit(gen) < 0.3) {
        const int from = static_cast<int>(unit(gen) * r);
        for (int c = 0; c < m; ++c) at(r, c) = at(from, c);
      }
    }
    for (int c = 1; c < m; ++c) {
      if (unit(gen) < 0.3) {
        const int from = static_cast<int>(unit(gen) * c);
        for (int r = 0; r < n; ++r) at(r, c) = at(r, from);
      }
    }
  }
  const double special_rate = kind == Kind::kMixed ? 0.03 : 0.08;
  if (kind == Kind::kNaN || kind == Kind::kInfinities || kind == Kind::kMixed) {
    for (double& v : x) {
      if (unit(gen) >= special_rate) continue;
      const double pick = unit(gen);
      if (kind == Kind::kNaN || (kind == Kind::kMixed && pick < 0.3)) {
        v = kNaN;
      } else if (pick < 0.6) {
        v = kInf;
      } else if (pick < 0.8) {
        v = -kInf;
      } else {
        v = std::numeric_limits<double>::max();
      }
    }
  }
  return x;
}

TEST(AglFastTest, SmallMatricesMatchTheLiteralBitForBit) {
  std::mt19937 gen(20261222);
  std::uniform_int_distribution<int> side(1, 40);
  std::uniform_int_distribution<int> method_code(-1, 7);
  int failures = 0;
  for (int trial = 0; trial < 4000 && failures < 5; ++trial) {
    const Kind kind = static_cast<Kind>(trial % static_cast<int>(Kind::kCount));
    int n = side(gen);
    int m = side(gen);
    if (trial % 23 == 0) n = 1;
    if (trial % 29 == 0) m = 1;
    const int method = method_code(gen);
    const std::vector<double> data = MakeMatrix(kind, n, m, gen);
    // One team size per trial, in turn: the thousands of trials cover each.
    const std::string diff = Compare(method, n, m, data, trial % 3);
    if (!diff.empty()) {
      ++failures;
      ADD_FAILURE() << diff << " differ: trial " << trial << ", " << KindName(kind) << ", " << n
                    << " x " << m << ", method " << method;
    }
  }
}

TEST(AglFastTest, LongRecomputeStagesMatchTheLiteral) {
  // Tall and wide shapes keep the short dimension recomputing for many
  // passes, so that its running sums and their bound decide most passes.
  std::mt19937 gen(7);
  const struct {
    int n, m;
  } shapes[] = {{120, 3}, {3, 120}, {150, 8}, {8, 150}, {90, 12}, {60, 2}, {2, 60}};
  for (const auto& shape : shapes) {
    for (int method : {0, 1, 2, 4, 5}) {
      for (Kind kind : {Kind::kNormal, Kind::kSmallIntegers, Kind::kTiny, Kind::kMixed}) {
        const std::vector<double> data = MakeMatrix(kind, shape.n, shape.m, gen);
        EXPECT_EQ(Compare(method, shape.n, shape.m, data), "")
            << shape.n << " x " << shape.m << ", method " << method << ", " << KindName(kind);
      }
    }
  }
}

TEST(AglFastTest, LargerMatricesMatchTheLiteral) {
  const int scale = ScalePercent();
  std::mt19937 gen(99);
  // In the last two the rows reach past one tile of the pair-sum kernel (512
  // partners at 64 coordinates), where it takes two rows at a time.
  const struct {
    int n, m, method;
    Kind kind;
  } cases[] = {{300, 20, 1, Kind::kNormal},    {20, 300, 5, Kind::kNormal},
               {200, 200, 0, Kind::kNormal},   {250, 40, 4, Kind::kSmallIntegers},
               {160, 160, 2, Kind::kRepeated}, {300, 12, 1, Kind::kMixed},
               {600, 70, 2, Kind::kNormal},    {600, 64, 4, Kind::kMixed}};
  for (const auto& c : cases) {
    const int n = std::max(2, c.n * scale / 100);
    const int m = std::max(2, c.m * scale / 100);
    const std::vector<double> data = MakeMatrix(c.kind, n, m, gen);
    EXPECT_EQ(Compare(c.method, n, m, data), "")
        << n << " x " << m << ", method " << c.method << ", " << KindName(c.kind);
  }
}

TEST(AglFastTest, ThreadCountsGiveTheBitsOfOneThreadAtFullSize) {
  // Sizes where the entry's own thresholds share out the updates and the
  // triangles go on huge pages; one thread is the reference, itself held
  // to the literal above.
  const int scale = ScalePercent();
  std::mt19937 gen(13);
  const struct {
    int n, m, method;
    Kind kind;
  } cases[] = {{3000, 6, 1, Kind::kNormal},
               {2600, 4, 4, Kind::kSmallIntegers},
               {5, 2800, 2, Kind::kMixed},
               {2400, 30, 0, Kind::kRepeated}};
  for (const auto& c : cases) {
    const int n = std::max(2, c.n * scale / 100);
    const int m = std::max(2, c.m * scale / 100);
    const std::vector<double> data = MakeMatrix(c.kind, n, m, gen);
    const AglResult want = RunAglDistances(&AglDistances, c.method, n, m, data, 1);
    for (int threads : {2, 3, 8}) {
      const AglResult got = RunAglDistances(&AglDistances, c.method, n, m, data, threads);
      EXPECT_EQ(CompareWithDistances(got, want), "")
          << n << " x " << m << ", method " << c.method << ", " << threads << " threads";
    }
  }
}

TEST(AglFastTest, ExpressionLikeZeroRowsMatchTheLiteral) {
  // Many identical all-zero rows: long runs of exact zero distances.
  std::mt19937 gen(5);
  std::normal_distribution<double> normal;
  const int n = 120;
  const int m = 10;
  std::vector<double> data(static_cast<size_t>(n) * m);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < m; ++c)
      data[r + static_cast<size_t>(c) * n] = r % 5 < 2 ? 0.0 : normal(gen);
  }
  for (int method = -1; method <= 6; ++method) {
    EXPECT_EQ(Compare(method, n, m, data), "") << "method " << method;
    const AglResult r = RunAgl(&Fast, method, n, m, data);
    ExpectCompleteHierarchies(r, n, m);
  }
}

}  // namespace
