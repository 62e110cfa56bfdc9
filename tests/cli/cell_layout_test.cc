// Numbers in cells (formats checked, then applied as printf would) and the
// gaps between clusters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "cli/gaps.h"
#include "cli/input_error.h"
#include "cli/number_format.h"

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
  const char* kBad[] = {"",      "abc",    "%",     "%d",   "%s",     "%n",    "%x",
                        "%p",    "%.2f%f", "%*.2f", "%.*f", "%#.2f",  "%lf",   "%Lf",
                        "%100f", "%.41f",  "%.2",   "%5",   "%.2f %", "%'.2f", "%1$f"};
  for (const char* text : kBad) {
    EXPECT_THROW(NumberFormat::Parse(text), InputError) << text;
  }
}

TEST(GapsTest, EachClusterAfterTheFirstMovesByOneGap) {
  EXPECT_EQ(GapOffsets({1, 0, 0, 1, 0, 1}, 4), (std::vector<double>{0, 0, 0, 4, 4, 8}));
  EXPECT_EQ(GapOffsets({1, 1, 1}, 2.5), (std::vector<double>{0, 2.5, 5}));
  EXPECT_EQ(GapOffsets({1, 0, 0}, 4), (std::vector<double>{0, 0, 0}));  // one cluster
  EXPECT_EQ(GapOffsets({}, 4), std::vector<double>{});
}

}  // namespace
}  // namespace heatclust::cli
