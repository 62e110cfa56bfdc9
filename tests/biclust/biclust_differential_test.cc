// SPDX-License-Identifier: MIT
// The quadratic merge loop must make exactly the merges of the map-based
// loop: the same pairs in the same order with the same distance bits.
#include <gtest/gtest.h>

#include <vector>

#include "biclust/internal/biclust_fast.h"
#include "biclust/internal/biclust_literal.h"
#include "support/biclust_test_matrices.h"

namespace {

using heatclust::BiClustMerge;
using heatclust::testing::Fill;
using heatclust::testing::kInf;
using heatclust::testing::kNaN;
using heatclust::testing::Poison;
using heatclust::testing::RandomTestMatrix;
using heatclust::testing::SameValue;
using heatclust::testing::TestMatrix;

void ExpectSameMerges(TestMatrix m) {
  const std::vector<BiClustMerge> literal = heatclust::BiClustLiteralMerges(m.View());
  const std::vector<BiClustMerge> fast = heatclust::BiClustFastMerges(m.View());
  ASSERT_EQ(fast.size(), literal.size()) << m.name;
  ASSERT_EQ(fast.size(), static_cast<size_t>(m.rows > 1 ? m.rows - 1 : 0)) << m.name;
  for (size_t t = 0; t < fast.size(); ++t) {
    ASSERT_EQ(fast[t].first, literal[t].first) << m.name << " merge " << t + 1;
    ASSERT_EQ(fast[t].second, literal[t].second) << m.name << " merge " << t + 1;
    ASSERT_TRUE(SameValue(fast[t].distance, literal[t].distance))
        << m.name << " merge " << t + 1 << ": " << fast[t].distance << " vs "
        << literal[t].distance;
  }
}

TEST(BiClustDifferentialTest, TinyAndDegenerateShapes) {
  for (int rows = -1; rows <= 3; ++rows) {
    for (int cols = -2; cols <= 2; ++cols) {
      ExpectSameMerges(RandomTestMatrix(rows, cols, Fill::kNormal, 7));
    }
  }
}

TEST(BiClustDifferentialTest, RandomMatricesWithTies) {
  unsigned seed = 1;
  for (Fill fill : {Fill::kNormal, Fill::kSmallInts, Fill::kRepeated}) {
    for (int cols : {1, 2, 3, 7}) {
      for (int rows = 2; rows <= 40; ++rows) {
        ExpectSameMerges(RandomTestMatrix(rows, cols, fill, seed++));
      }
    }
  }
}

// A NaN or an infinity in a row makes every distance of that row NaN or
// infinite; where the row lies decides whether the first distance key is
// NaN, which the pair choice treats apart.
TEST(BiClustDifferentialTest, NaNAndInfinityInFirstMiddleAndLastRows) {
  unsigned seed = 1000;
  for (Fill fill : {Fill::kNormal, Fill::kSmallInts, Fill::kRepeated}) {
    for (int cols : {1, 3}) {
      for (int rows : {2, 3, 4, 5, 8, 13, 25}) {
        for (double bad : {kNaN, kInf, -kInf}) {
          for (bool whole_row : {false, true}) {
            for (int where : {0, rows / 2, rows - 1}) {
              TestMatrix m = RandomTestMatrix(rows, cols, fill, seed++);
              Poison(m, where, bad, whole_row, seed);
              ExpectSameMerges(m);
            }
            TestMatrix several = RandomTestMatrix(rows, cols, fill, seed++);
            for (int i = 0; i < rows; i += 3) Poison(several, i, bad, whole_row, seed + i);
            ExpectSameMerges(several);
            TestMatrix pair_of_kinds = RandomTestMatrix(rows, cols, fill, seed++);
            Poison(pair_of_kinds, 0, bad, whole_row, seed);
            Poison(pair_of_kinds, rows - 1, -bad, whole_row, seed);
            ExpectSameMerges(pair_of_kinds);
          }
        }
      }
    }
  }
}

TEST(BiClustDifferentialTest, AllNaNAndConstantMatrices) {
  for (int rows : {2, 3, 6, 17}) {
    for (int cols : {1, 4}) {
      TestMatrix nan = RandomTestMatrix(rows, cols, Fill::kNormal, 1);
      nan.values.assign(nan.values.size(), kNaN);
      ExpectSameMerges(nan);
      TestMatrix constant = nan;
      constant.values.assign(constant.values.size(), 2.5);
      ExpectSameMerges(constant);
    }
  }
}

// Larger runs, where clusters gather many rows and many rows' nearest
// partners disappear in the same merge.
TEST(BiClustDifferentialTest, LargerMatrices) {
  unsigned seed = 5000;
  for (Fill fill : {Fill::kNormal, Fill::kSmallInts, Fill::kRepeated}) {
    for (int cols : {1, 4}) {
      ExpectSameMerges(RandomTestMatrix(150, cols, fill, seed++));
      TestMatrix poisoned = RandomTestMatrix(120, cols, fill, seed++);
      Poison(poisoned, 60, kNaN, false, seed);
      ExpectSameMerges(poisoned);
    }
  }
}

}  // namespace
