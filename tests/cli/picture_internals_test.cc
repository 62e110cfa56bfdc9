// The picture's rules that a rendered file hides: legend ticks that never
// collide, labels that stay apart after shortening, and the pixel each
// leaf slot falls in when the cell image is reduced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cli/picture/internal/cell_image.h"
#include "cli/picture/internal/legend_ticks.h"
#include "cli/picture/internal/text.h"

namespace heatclust::cli {
namespace {

// A monospaced stand-in for the font: 6 units per character.
double SixPerChar(const std::string& text) { return 6.0 * static_cast<double>(text.size()); }

TEST(LegendTicks, RoundValuesWhoseLabelsNeverCollide) {
  const struct {
    double low, high;
  } ranges[] = {{0, 1},        {-2.7, 2.7},  {0, 12345}, {47.3, 336},   {1000, 1001},
                {-6000, 6000}, {1e-6, 3e-6}, {0, 1e9},   {-1e7, 2.5e7}, {0.1, 0.1004}};
  const double span = 130;
  const double gap = 6;
  for (const auto& range : ranges) {
    SCOPED_TRACE(std::to_string(range.low) + " .. " + std::to_string(range.high));
    const auto ticks = LegendTicks(range.low, range.high, span, gap, SixPerChar);
    ASSERT_GE(ticks.size(), 2u);
    std::set<std::string> texts;
    double previous_end = -1e300;
    for (const Tick& tick : ticks) {
      const double w = SixPerChar(tick.text);
      EXPECT_GE(tick.position, -1e-9);
      EXPECT_LE(tick.position, span + 1e-9);
      EXPECT_GE(tick.label_centre - w / 2, -1e-9);
      EXPECT_LE(tick.label_centre + w / 2, span + 1e-9);
      EXPECT_GE(tick.label_centre - w / 2, previous_end + gap - 1e-9) << tick.text;
      previous_end = tick.label_centre + w / 2;
      // The label names the value at its tick.
      const double value = std::strtod(tick.text.c_str(), nullptr);
      const double at = range.low + tick.position / span * (range.high - range.low);
      EXPECT_NEAR(value, at, 1e-9 * std::fabs(range.high - range.low) + 1e-12 * std::fabs(at))
          << tick.text;
      texts.insert(tick.text);
    }
    EXPECT_EQ(texts.size(), ticks.size()) << "two ticks with one label";
  }
}

TEST(LegendTicks, NothingWhenNoLabelFits) {
  EXPECT_TRUE(LegendTicks(0, 1, 5, 6, SixPerChar).empty());
  EXPECT_TRUE(LegendTicks(3, 3, 130, 6, SixPerChar).empty());
}

TEST(ShortLabels, LongLabelsStayApart) {
  const std::string shared(40, 'p');
  const std::string middle_a = std::string(20, 'x') + "A" + std::string(20, 'y');
  const std::string middle_b = std::string(20, 'x') + "B" + std::string(20, 'y');
  const std::vector<std::string> labels = {"short",       shared + "_gene1",  shared + "_gene2",
                                           middle_a,      middle_b,           middle_a,
                                           "bad\xff\x01", "\xC3\xA9t\xC3\xA9"};
  const auto shown = ShortLabels(labels);
  ASSERT_EQ(shown.size(), labels.size());
  EXPECT_EQ(shown[0], "short");
  EXPECT_EQ(shown[7], "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(shown[6], "bad??");
  for (const auto& text : shown) EXPECT_LE(Utf8Length(text), kMaxLabelChars) << text;
  // Shared prefixes: the distinct ends are kept.
  EXPECT_NE(shown[1], shown[2]);
  EXPECT_EQ(shown[1].substr(shown[1].size() - 5), "gene1");
  // Labels that differ only in the middle are numbered in order; the same
  // label twice stays one label.
  EXPECT_NE(shown[3], shown[4]);
  EXPECT_EQ(shown[4].substr(shown[4].size() - 2), "~2");
  EXPECT_EQ(shown[5], shown[3]);
}

TEST(PixelOfSlot, EachPixelCoversAContiguousNearEqualRun) {
  const struct {
    long cells, pixels;
  } cases[] = {{20000, 1600}, {2000, 1280}, {7, 3}, {5, 5}, {5, 9}, {3, 0}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cells) + " cells on " + std::to_string(c.pixels) + " pixels");
    const long pixels = std::min(std::max(c.pixels, 1L), c.cells);
    std::vector<long> covered(static_cast<std::size_t>(pixels), 0);
    int previous = 0;
    for (long slot = 0; slot < c.cells; ++slot) {
      const int p = PixelOfSlot(slot, c.cells, c.pixels);
      ASSERT_GE(p, previous);
      ASSERT_LE(p, previous + 1);
      ASSERT_LT(p, pixels);
      ++covered[static_cast<std::size_t>(p)];
      previous = p;
    }
    EXPECT_EQ(previous, pixels - 1);
    for (const long count : covered) {
      EXPECT_GE(count, c.cells / pixels);
      EXPECT_LE(count, (c.cells + pixels - 1) / pixels);
    }
  }
}

}  // namespace
}  // namespace heatclust::cli
