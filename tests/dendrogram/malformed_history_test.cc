// SPDX-License-Identifier: MIT
// Histories that break the entries' preconditions. The buffers are sized
// exactly as documented, so under AddressSanitizer any read or write
// outside them fails the test; without it the tests still check that every
// record is written and the limits hold only 0 and 1.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "interface/heatclust.h"
#include "palette/palette.h"
#include "support/dendrogram_run.h"

namespace {

using heatclust::testing::AllFinite;
using heatclust::testing::Draw;
using heatclust::testing::Drawing;
using heatclust::testing::ExpectWellFormed;
using heatclust::testing::History;
using heatclust::testing::IdentityOrder;
using heatclust::testing::MakeHistory;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kIntMin = std::numeric_limits<int>::min();

struct MalformedCase {
  const char* what;
  History history;
};

std::vector<MalformedCase> Cases() {
  const std::vector<double> h3 = {1, 2, 3};
  return {
      {"keys out of range",
       MakeHistory({{-9, 7}, {1, -1}, {-2147483647, 2147483647}}, h3, IdentityOrder(4))},
      {"repeated keys", MakeHistory({{-1, -1}, {1, 1}, {-2, 2}}, h3, IdentityOrder(4))},
      {"cluster used twice", MakeHistory({{-1, -2}, {1, -3}, {1, -4}}, h3, IdentityOrder(4))},
      {"leaf used twice", MakeHistory({{-1, -2}, {-1, -3}, {-2, -4}}, h3, IdentityOrder(4))},
      {"later cluster", MakeHistory({{3, -1}, {2, -2}, {-3, -4}}, h3, IdentityOrder(4))},
      {"own key", MakeHistory({{1, -1}, {2, 2}, {3, -4}}, h3, IdentityOrder(4))},
      {"NaN and infinite entries",
       MakeHistory({{kNaN, -1}, {kInf, -kInf}, {1e300, kNaN}}, h3, IdentityOrder(4))},
      {"reals beyond int", MakeHistory({{2147483648.0, -2147483649.0}, {-2147483648.0, 1}, {2, 0}},
                                       h3, IdentityOrder(4))},
      {"fractional entries",
       MakeHistory({{-1.9, -2.2}, {0.7, -3.5}, {1.99, -4}}, h3, IdentityOrder(4))},
      {"leaf order garbage", MakeHistory({{-1, -2}, {1, -3}, {2, -4}}, h3, {0, kIntMin, 99, -3})},
      {"leaf order repeats", MakeHistory({{-1, -2}, {1, -3}, {2, -4}}, h3, {2, 2, 2, 2})},
      {"NaN heights",
       MakeHistory({{-1, -2}, {1, -3}, {2, -4}}, {kNaN, kNaN, kNaN}, IdentityOrder(4))},
  };
}

TEST(MalformedHistoryTest, StaysInsideTheBuffersAndWritesEveryRecord) {
  for (const MalformedCase& c : Cases()) {
    for (const double cut : {-kInf, 0.0, 1.5, 2.5, kNaN}) {
      for (const auto entry : {&ProcessColDendrogram, &ProcessRightSideDendrogram}) {
        const Drawing d = Draw(entry, c.history, cut);
        SCOPED_TRACE(testing::Message() << c.what << ", cut " << cut);
        ExpectWellFormed(d);
        EXPECT_TRUE(AllFinite(d.lines));
      }
    }
  }
}

// An entry that fits no key, like any key that names no cluster, reads as a
// zero record: its riser starts at (0, 0), and while the colouring runs it
// sits in the map, first in key order, taking palette colour 0 and flagging
// slot 0.
TEST(MalformedHistoryTest, NaNEntryMeetsAZeroRecord) {
  const History h = MakeHistory({{-1, -2}, {kNaN, 1}}, {1, 2}, {1, 2, 3});
  const Drawing d = Draw(&ProcessColDendrogram, h, 1.5);
  const auto record = d.Record(1);
  EXPECT_EQ(record[0], 0.0);
  EXPECT_EQ(record[1], 0.0);
  const auto third = R::GetRainbowColors(3)[2];
  EXPECT_EQ(d.Rgb(0), (std::array<double, 3>{third.red, third.green, third.blue}));
  EXPECT_EQ(d.limits, (std::vector<double>{1, 0, 1}));
}

// Each merge joins the previous cluster with itself. Listing a member's rows
// twice would double the list at every merge (2^m entries); listing them
// once paints the same colours.
TEST(MalformedHistoryTest, SelfMergesDoNotGrowExponentially) {
  const int m = 200;
  std::vector<std::array<double, 2>> rows = {{-1, -2}};
  std::vector<double> heights = {1};
  for (int r = 2; r <= m; ++r) {
    rows.push_back({r - 1.0, r - 1.0});
    heights.push_back(r);
  }
  const History h = MakeHistory(rows, heights, IdentityOrder(m + 1));
  const Drawing d = Draw(&ProcessColDendrogram, h, m - 0.5);
  ExpectWellFormed(d);
  // At the last merge the map holds the leaves 3 to 201 and cluster 199.
  const auto last = R::GetRainbowColors(m)[static_cast<std::size_t>(m - 1)];
  for (int row = 0; row < m - 1; ++row) {
    ASSERT_EQ(d.Rgb(row), (std::array<double, 3>{last.red, last.green, last.blue})) << row;
  }
  EXPECT_EQ(d.Rgb(m - 1), (std::array<double, 3>{0, 0, 0}));
}

// Random histories drawn from valid and invalid member numbers, leaf orders
// and heights.
TEST(MalformedHistoryTest, RandomGarbage) {
  std::mt19937 gen(20261222);
  const double specials[] = {kNaN,          kInf, -kInf, 1e300, -1e300, 2147483648.0,
                             -2147483649.0, 0.0,  -0.0,  0.5,   -0.5};
  for (int trial = 0; trial < 400; ++trial) {
    const int m = 1 + static_cast<int>(gen() % 12);
    std::vector<std::array<double, 2>> rows(static_cast<std::size_t>(m));
    std::vector<double> heights(static_cast<std::size_t>(m));
    std::vector<int> order(static_cast<std::size_t>(m + 1));
    auto member = [&](int i) {
      switch (gen() % 4) {
        case 0:
          return specials[gen() % std::size(specials)];
        case 1:
          return static_cast<double>(static_cast<int>(gen() % (2 * m + 6)) - (m + 3));
        default:  // mostly plausible: a leaf or an earlier cluster
          return gen() % 2 ? -1.0 - static_cast<double>(gen() % (m + 1))
                           : 1.0 + static_cast<double>(gen() % static_cast<unsigned>(i + 1));
      }
    };
    for (int i = 0; i < m; ++i) {
      rows[static_cast<std::size_t>(i)] = {member(i), member(i)};
      heights[static_cast<std::size_t>(i)] =
          gen() % 5 == 0 ? specials[gen() % std::size(specials)] : static_cast<double>(gen() % 7);
    }
    for (int& v : order) {
      v = gen() % 6 == 0 ? (gen() % 2 ? kIntMin : static_cast<int>(gen() % 5) - 2)
                         : 1 + static_cast<int>(gen() % static_cast<unsigned>(m + 1));
    }
    const History h = MakeHistory(rows, heights, order);
    const double cut = gen() % 4 == 0 ? specials[gen() % std::size(specials)] : gen() % 7 - 0.5;
    for (const auto entry : {&ProcessColDendrogram, &ProcessRightSideDendrogram}) {
      const Drawing d = Draw(entry, h, cut);
      SCOPED_TRACE(testing::Message() << "trial " << trial);
      ExpectWellFormed(d);
      ASSERT_TRUE(AllFinite(d.lines));
    }
  }
}

}  // namespace
