// SPDX-License-Identifier: MIT
// Numbers in cells (formats checked, then applied as printf would) and the
// gaps between clusters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "cli/base/input_error.h"
#include "cli/base/number_format.h"
#include "cli/view/gaps.h"

namespace heatclust::cli {
namespace {

TEST(NumberFormatTest, FormatsAsPrintfDoes) {
  const char* kFormats[] = {"%.2f",    "%f",        "%8.3f", "%-8.1f|", "%+.1e",   "% .3g",
                            "%010.2f", "%G",        "%.0f",  "%.0e",    "%g",      "%E",
                            "%5.1F",   "r=%.3g %%", "%.40f", "%99.2e",  "%-+08.2f"};
  const double kValues[] = {0.0,
                            -0.0,
                            1.0 / 3,
                            -2.5,
                            1234567.891,
                            1e-5,
                            6.02e23,
                            0.125,
                            0.375,
                            -1e300,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (const char* text : kFormats) {
    const NumberFormat format = NumberFormat::Parse(text);
    for (const double value : kValues) {
      std::vector<char> expected(512);
      // The formats here are this test's own literals.
      (void)std::snprintf(expected.data(), expected.size(), text, value);
      EXPECT_EQ(format.Format(value), expected.data()) << text << " " << value;
    }
  }
}

TEST(NumberFormatTest, RefusesWhatIsNotOneNumberConversion) {
  const char* kBad[] = {"", "abc", "%", "%d", "%s", "%n", "%x", "%p", "%.2f%f", "%*.2f", "%.*f",
                        "%#.2f", "%lf", "%Lf", "%100f", "%.41f", "%.2", "%5", "%.2f %", "%'.2f",
                        "%1$f",
                        // Cell text is one line of UTF-8: the page joins numbers by line feeds.
                        "%.2f\n", "\t%f", "\x1b[31m%f", "\xff%f", "%f\xc3"};
  for (const char* text : kBad) {
    EXPECT_THROW(NumberFormat::Parse(text), InputError) << text;
  }
}

// Six slots of 10 px from x = 10, clusters beginning at slots 0, 3 and 5:
// two gaps of 4 px, the slots narrowed to 52/60 of their width.
TEST(GapsTest, EachBoundaryOpensOneGapAndTheAxisKeepsItsEnds) {
  const GapAxis axis(10, 60, {1, 0, 0, 1, 0, 1}, 4);
  const double scale = 52.0 / 60.0;
  struct Case {
    double x;
    bool after;
    double expected;
  };
  const Case kCases[] = {
      {10, true, 10},                   // the first edge stays
      {70, false, 70},                  // so does the last
      {40, false, 10 + 30 * scale},     // slot 3's boundary, seen from before
      {40, true, 10 + 30 * scale + 4},  // and from after: one gap on
      {60, true, 10 + 50 * scale + 8},  // slot 5's, after both gaps
      {25, true, 10 + 15 * scale},      // a slot's centre in the first cluster
      {5, true, 5},
      {80, false, 80},  // outside the axis: unmoved
  };
  for (const Case& c : kCases) {
    EXPECT_NEAR(axis.Map(c.x, c.after), c.expected, 1e-9) << c.x << (c.after ? " after" : "");
  }
  EXPECT_EQ(axis.cluster_starts(), (std::vector<int>{0, 3, 5}));
}

TEST(GapsTest, ManyClustersShareAQuarterOfTheAxisAndOneClusterHasNoGap) {
  const GapAxis many(0, 100, std::vector<double>(100, 1.0), 4);
  EXPECT_NEAR(many.gap() * 99, 25, 1e-9);
  EXPECT_NEAR(many.Map(100, false), 100, 1e-9);
  const GapAxis one(0, 100, {1, 0, 0}, 4);
  EXPECT_EQ(one.gap(), 0);
  EXPECT_EQ(one.Map(50, true), 50);
}

}  // namespace
}  // namespace heatclust::cli
