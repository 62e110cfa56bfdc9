// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "interface/heatclust.h"
#include "palette/palette.h"

namespace {

// The plain entries write exactly the palette functions' colours, as a flat
// run of 4 reals a colour, and nothing past them.
TEST(PaletteEntriesTest, WriteThePaletteAsFlatReals) {
  for (int n : {1, 3, 12, 100}) {
    const auto rainbow = R::GetRainbowColors(n);
    const auto heat = R::GetHeatColors(n);
    std::vector<double> flat(4 * n + 1, -9.0);
    ProcessRainbowColors(&n, flat.data());
    EXPECT_EQ(std::memcmp(flat.data(), rainbow.data(), 4 * n * sizeof(double)), 0) << n;
    EXPECT_EQ(flat[4 * n], -9.0);
    ProcessHeatColors(&n, flat.data());
    EXPECT_EQ(std::memcmp(flat.data(), heat.data(), 4 * n * sizeof(double)), 0) << n;
    EXPECT_EQ(flat[4 * n], -9.0);
  }
}

TEST(PaletteEntriesTest, NonPositiveCountsWriteNothing) {
  for (int n : {0, -1, -2147483647 - 1}) {
    double sentinel = -9.0;
    ProcessRainbowColors(&n, &sentinel);
    ProcessHeatColors(&n, &sentinel);
    EXPECT_EQ(sentinel, -9.0);
  }
}

}  // namespace
