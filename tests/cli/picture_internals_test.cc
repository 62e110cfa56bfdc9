// SPDX-License-Identifier: MIT
// The picture's rules that a rendered file hides: legend ticks that never
// collide, labels that stay apart after shortening, the pixel each leaf
// slot falls in when the cell image is reduced, and the room the layout
// gives every layer, side bars and legend entries included, and trees
// that stay in their box when an earlier merge is higher than the last.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/picture/layers/cell_image.h"
#include "cli/picture/layers/dendrogram_layer.h"
#include "cli/picture/layers/geometry.h"
#include "cli/view/legend_ticks.h"
#include "cli/view/text.h"
#include "interface/heatclust.h"

namespace heatclust::cli {
namespace {

// A monospaced stand-in for the font: 6 units per character.
double SixPerChar(const std::string& text) { return 6.0 * static_cast<double>(text.size()); }

TEST(LegendTicks, RoundValuesWhoseLabelsNeverCollide) {
  // The ranges mix signs, magnitudes and ends that are not round. The narrow ones, such as 0.1 to
  // 0.1004, need labels with many digits, which are the widest and the likeliest to collide or to
  // round to the same text.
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
    // Starts far below any position, so the first label passes the gap check without a case of its
    // own.
    double previous_end = -1e300;
    for (const Tick& tick : ticks) {
      const double w = SixPerChar(tick.text);
      EXPECT_GE(tick.position, -1e-9);
      EXPECT_LE(tick.position, span + 1e-9);
      // A label has a centre of its own beside its tick's position, and its full width must stay
      // within the span, not just its centre.
      EXPECT_GE(tick.label_centre - w / 2, -1e-9);
      EXPECT_LE(tick.label_centre + w / 2, span + 1e-9);
      EXPECT_GE(tick.label_centre - w / 2, previous_end + gap - 1e-9) << tick.text;
      previous_end = tick.label_centre + w / 2;
      // The label names the value at its tick.
      const double value = std::strtod(tick.text.c_str(), nullptr);
      // Maps the tick back to a value linearly: on 0 to 12345, position 65 of 130 stands for
      // 6172.5.
      const double at = range.low + tick.position / span * (range.high - range.low);
      EXPECT_NEAR(value, at, 1e-9 * std::fabs(range.high - range.low) + 1e-12 * std::fabs(at))
          << tick.text;
      texts.insert(tick.text);
    }
    EXPECT_EQ(texts.size(), ticks.size()) << "two ticks with one label";
  }
}

TEST(LegendTicks, NothingWhenNoLabelFits) {
  // The span of 5 is narrower than a single character of 6 units. The next two calls have room,
  // but a range that runs backwards or has no finite end, and they give no ticks either.
  EXPECT_TRUE(LegendTicks(0, 1, 5, 6, SixPerChar).empty());
  EXPECT_TRUE(LegendTicks(3, 1, 130, 6, SixPerChar).empty());
  EXPECT_TRUE(LegendTicks(0, std::numeric_limits<double>::infinity(), 130, 6, SixPerChar).empty());
}

// Every cell alike, and limits at the largest finite reals: the scales
// whose ranges are 0 or overflow still get ticks that read right.
TEST(LegendTicks, DegenerateScales) {
  const auto one = LegendTicks(3, 3, 130, 6, SixPerChar);
  // Asserted rather than expected, because the lines below index the first tick.
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].text, "3");
  // A range of 0 gives no scale to place the value on, so its one tick sits in the middle, at 130
  // / 2.
  EXPECT_EQ(one[0].position, 65);
  const double most = std::numeric_limits<double>::max();
  std::vector<std::string> texts;
  for (const Tick& tick : LegendTicks(-most, most, 130, 6, SixPerChar)) {
    // The difference of these two limits overflows to infinity, so a position computed from it
    // directly would not be finite.
    EXPECT_TRUE(std::isfinite(tick.position) && std::isfinite(tick.label_centre)) << tick.text;
    texts.push_back(tick.text);
  }
  // The labels take 42, 6 and 36 units, which with two gaps of 6 makes 96 of the 130 available.
  EXPECT_EQ(texts, (std::vector<std::string>{"-1e+308", "0", "1e+308"}));
}

// --label-chars cuts hard: many labels sharing a long prefix and suffix
// still come out different, and no character is cut in two.
TEST(ShortLabels, HardCutsStayApart) {
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i) many.push_back("GENE-" + std::to_string(i) + "-isoform-long-tail");
  for (const std::size_t chars : {1, 3, 6, 12}) {
    // Only distinctness is checked here, not length: with 300 labels cut to a single character,
    // staying apart matters more than the limit.
    const auto shown = ShortLabels(many, chars);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), many.size()) << chars;
  }
  // The cut counts characters, not bytes: of eight characters, three remain, the first (two bytes
  // long, kept whole), the ellipsis and the last.
  EXPECT_EQ(ShortLabels({"\xC3\xA9t\xC3\xA9 2026"}, 3)[0],
            "\xC3\xA9\u2026"
            "6");
}

TEST(ShortLabels, LongLabelsStayApart) {
  const std::string shared(40, 'p');
  // The two middles differ only in the 21st of 41 characters, so a cut that keeps both ends and
  // drops the centre makes them look alike.
  const std::string middle_a = std::string(20, 'x') + "A" + std::string(20, 'y');
  const std::string middle_b = std::string(20, 'x') + "B" + std::string(20, 'y');
  const std::vector<std::string> labels = {"short",       shared + "_gene1",  shared + "_gene2",
                                           middle_a,      middle_b,           middle_a,
                                           "bad\xff\x01", "\xC3\xA9t\xC3\xA9"};
  const auto shown = ShortLabels(labels);
  ASSERT_EQ(shown.size(), labels.size());
  EXPECT_EQ(shown[0], "short");
  EXPECT_EQ(shown[7], "\xC3\xA9t\xC3\xA9");
  // The byte that is not valid UTF-8 and the control character each become a question mark, while
  // the well-formed accents of the last label pass unchanged.
  EXPECT_EQ(shown[6], "bad??");
  // The bound covers the final text, so a number added to tell labels apart has to fit within it
  // too.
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
  // The cases cover more cells than pixels, as many, fewer, and no pixels at all.
  const struct {
    long cells, pixels;
  } cases[] = {{20000, 1600}, {2000, 1280}, {7, 3}, {5, 5}, {5, 9}, {3, 0}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cells) + " cells on " + std::to_string(c.pixels) + " pixels");
    // The pixels really used: at least one and no more than there are cells, so 9 pixels for 5
    // cells count as 5, and 0 pixels for 3 cells as 1.
    const long pixels = std::min(std::max(c.pixels, 1L), c.cells);
    std::vector<long> covered(static_cast<std::size_t>(pixels), 0);
    int previous = 0;
    for (long slot = 0; slot < c.cells; ++slot) {
      const int p = PixelOfSlot(slot, c.cells, c.pixels);
      ASSERT_GE(p, previous);
      // A step of 0 or 1 from slot to slot is what makes each pixel's run contiguous and leaves no
      // pixel out.
      ASSERT_LE(p, previous + 1);
      ASSERT_LT(p, pixels);
      ++covered[static_cast<std::size_t>(p)];
      previous = p;
    }
    EXPECT_EQ(previous, pixels - 1);
    for (const long count : covered) {
      // The counts may differ by at most one: 7 cells on 3 pixels give 2 or 3 each, and 20000 on
      // 1600 give 12 or 13. A pixel left without cells fails here as well.
      EXPECT_GE(count, c.cells / pixels);
      EXPECT_LE(count, (c.cells + pixels - 1) / pixels);
    }
  }
}

bool Inside(const Region& inner, double width, double height) {
  return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= width + 1e-9 &&
         inner.y + inner.height <= height + 1e-9;
}

// Two rectangles are apart when one ends before the other begins on at least one axis. Sharing an
// edge counts as apart, and the tolerance absorbs rounding at such edges.
bool Apart(const Region& a, const Region& b) {
  return a.x + a.width <= b.x + 1e-9 || b.x + b.width <= a.x + 1e-9 ||
         a.y + a.height <= b.y + 1e-9 || b.y + b.height <= a.y + 1e-9;
}

// Owns the label texts that Fit hands on by pointer, so it has to outlive that call.
struct Shape {
  int rows, cols;
  std::vector<std::string> row_labels, col_labels;
};

Shape Labelled(int rows, int cols) {
  Shape shape{rows, cols, {}, {}};
  for (int i = 0; i < rows; ++i) shape.row_labels.push_back("row number " + std::to_string(i));
  for (int j = 0; j < cols; ++j) shape.col_labels.push_back("c" + std::to_string(j));
  return shape;
}

Geometry Fit(const Shape& shape, const Drawing& drawing, const PictureOptions& options,
             const LayoutRequests& layout = {}) {
  const TextMeasure measure;
  GeometryInput input;
  input.rows = shape.rows;
  input.cols = shape.cols;
  // The input holds pointers to the labels and the drawing, not copies. Temporaries passed by a
  // caller last until its full expression ends, which is after FitGeometry returns.
  input.row_labels = &shape.row_labels;
  input.col_labels = &shape.col_labels;
  input.title = "a title";
  input.notes = 2;
  input.drawing = &drawing;
  input.layout = layout;
  return FitGeometry(input, options, measure);
}

TEST(FitGeometry, EveryLayerHasItsOwnRoomInsideThePicture) {
  Drawing drawing;
  // One row bar, two column bars and one legend entry: the counts expected of the geometry below.
  drawing.row_bars.push_back({"row-track", 14, nullptr});
  drawing.column_bars.push_back({"column-track", 9, nullptr});
  drawing.column_bars.push_back({"column-track-2", 5, nullptr});
  drawing.legend_entries.push_back({"track-legend", 120, 300, nullptr});
  PictureOptions sized;
  sized.width = 1500;
  sized.height = 1000;
  const struct {
    Shape shape;
    PictureOptions options;
  } cases[] = {{Labelled(4, 4), {}},       {Labelled(50, 4), {}},    {Labelled(20000, 20), {}},
               {Labelled(2000, 2000), {}}, {Labelled(50, 4), sized}, {Labelled(20000, 20), sized}};
  const LayoutRequests layouts[] = {{},
                                    {LegendPlace::kTop, LabelAngle::k45},
                                    {LegendPlace::kBottom, LabelAngle::k0},
                                    {LegendPlace::kNone, LabelAngle::k90}};
  for (const auto& c : cases) {
    for (const LayoutRequests& layout : layouts) {
      SCOPED_TRACE(std::to_string(c.shape.rows) + " x " + std::to_string(c.shape.cols) +
                   " legend " + std::to_string(static_cast<int>(layout.legend)));
      const Geometry g = Fit(c.shape, drawing, c.options, layout);
      // With no width asked for, this compares the value with itself and passes; it tests only the
      // sized cases, where the picture must be exactly 1500 by 1000.
      EXPECT_EQ(g.width, c.options.width.value_or(g.width));
      EXPECT_EQ(g.height, c.options.height.value_or(g.height));
      const Region& map = g.map;
      // The map is exactly its cells, with no margin; the tolerance is looser here because a
      // rounding error in the cell size is multiplied by up to 20000.
      EXPECT_NEAR(map.width, g.cell_width * c.shape.cols, 1e-6);
      EXPECT_NEAR(map.height, g.cell_height * c.shape.rows, 1e-6);
      std::vector<Region> regions = {map, g.column_tree, g.row_tree, g.row_label_area,
                                     g.col_label_area};
      for (const auto* bars : {&g.row_bars, &g.column_bars, &g.legend_entries}) {
        regions.insert(regions.end(), bars->begin(), bars->end());
      }
      EXPECT_EQ(g.legend_shown, layout.legend != LegendPlace::kNone);
      // Extra entries belong to the legend and disappear with it, so for a hidden legend the loop
      // above adds no region for them.
      EXPECT_EQ(g.legend_entries.size(), g.legend_shown ? 1u : 0u);
      if (g.legend_shown) regions.push_back(g.legend);
      for (std::size_t a = 0; a < regions.size(); ++a) {
        EXPECT_TRUE(Inside(regions[a], g.width, g.height)) << "region " << a;
        // Starting at a + 1 checks each pair once and never compares a region with itself.
        for (std::size_t b = a + 1; b < regions.size(); ++b) {
          EXPECT_TRUE(Apart(regions[a], regions[b])) << "regions " << a << " and " << b;
        }
      }
      // Bars run the map's full length, between it and its dendrogram.
      ASSERT_EQ(g.row_bars.size(), 1u);
      EXPECT_EQ(g.row_bars[0].height, map.height);
      // From left to right come the map, the row bar and the row tree.
      EXPECT_GT(g.row_bars[0].x, map.x + map.width);
      EXPECT_LT(g.row_bars[0].x, g.row_tree.x);
      ASSERT_EQ(g.column_bars.size(), 2u);
      EXPECT_EQ(g.column_bars[1].width, map.width);
      // From top to bottom come the column tree, the first column bar, the second and the map, so
      // the last bar is the one nearest the cells.
      EXPECT_GT(g.column_bars[0].y, g.column_tree.y + g.column_tree.height);
      EXPECT_LT(g.column_bars[1].y + g.column_bars[1].height, map.y);
      // Each axis whose labels are left out adds a note to the two that Fit asks for. With both
      // left out there are 4, and the last lies 3 note heights below the first.
      const int notes = 2 + !g.row_labels + !g.col_labels;
      EXPECT_LE(g.notes_y + kNoteHeight * (notes - 1), g.height);
    }
  }
}

// Labels are never drawn so large that neighbours overlap, and never below
// the least legible size: they are left out instead.
TEST(FitGeometry, LabelsStayLegibleOrAreLeftOut) {
  const TextMeasure measure;
  for (const LabelAngle angle : {LabelAngle::k90, LabelAngle::k45, LabelAngle::k0}) {
    for (const int cols : {4, 40, 400}) {
      Shape shape = Labelled(10, cols);
      for (auto& label : shape.col_labels) label = "sample " + label;
      const Geometry g = Fit(shape, Drawing{}, {}, {LegendPlace::kRight, angle});
      SCOPED_TRACE(std::to_string(cols) + " columns at " + std::to_string(Degrees(angle)));
      // Labels slanted at 45 degrees lie closer together, measured across the text, by the cosine
      // of the angle, about 0.7071: columns 20 wide leave about 14.1. The factor is rounded up a
      // little.
      const double pitch = angle == LabelAngle::k45 ? g.cell_width * 0.7072 : g.cell_width;
      if (!g.col_labels) {
        // Even the least legible size would not fit.
        if (angle == LabelAngle::k0) {
          // Flat labels run along the column's width, so the widest text decides whether they fit;
          // at the other angles it is the font size.
          EXPECT_GT(measure.Widest(shape.col_labels, kMinLabelFont), g.cell_width - 2);
        } else {
          EXPECT_LT(0.8 * pitch, kMinLabelFont);
        }
        // With no labels drawn there is no font to check.
        continue;
      }
      EXPECT_GE(g.col_font, kMinLabelFont);
      const double widest = measure.Widest(shape.col_labels, g.col_font);
      EXPECT_LE(angle == LabelAngle::k0 ? widest : g.col_font, pitch);
    }
  }
}

TEST(FitGeometry, ASizeWithNoRoomForTheMapIsRefused) {
  PictureOptions narrow;
  narrow.width = 250;  // the labels and the row dendrogram alone take more
  // Only the width is set, so the refusal comes from it; the case below does the same with the
  // height alone.
  EXPECT_THROW(Fit(Labelled(50, 4), Drawing{}, narrow), InputError);
  PictureOptions low;
  low.height = 200;
  EXPECT_THROW(Fit(Labelled(50, 4), Drawing{}, low), InputError);
}

// A tree drawn by the library's dendrogram entry, cut at `cut`.
Hierarchy Drawn(std::vector<int> first, std::vector<int> second, std::vector<double> height,
                std::vector<int> order, double cut, bool row_side) {
  Hierarchy h;
  h.leaves = static_cast<int>(order.size());
  h.first = std::move(first);
  h.second = std::move(second);
  h.height = std::move(height);
  h.order = std::move(order);
  h.cut = cut;
  const int merges = h.merges();
  // The entry takes the merges as a matrix of reals stored by column: all first members, then all
  // second ones. The first tree below becomes -1, -3, 1, -2, -4, 2.
  std::vector<double> merge;
  for (const int member : h.first) merge.push_back(member);
  for (const int member : h.second) merge.push_back(member);
  // The buffers are sized before the call, because the entry receives bare pointers and cannot
  // grow them.
  h.lines.assign(16 * static_cast<std::size_t>(merges), 0.0);
  h.limits.assign(static_cast<std::size_t>(h.leaves), 0.0);
  (row_side ? ProcessRightSideDendrogram : ProcessColDendrogram)(
      &merges, merge.data(), h.height.data(), h.order.data(), &h.cut, h.lines.data(),
      h.limits.data());
  return h;
}

TEST(DendrogramLayer, StaysInItsBoxWhenAnEarlierMergeIsHigher) {
  const struct {
    const char* name;
    // Members follow R's hclust: -k is leaf k, and a positive k is the result of merge k. So {-1,
    // -3, 1} with {-2, -4, 2} joins leaves 1 and 2, then 3 and 4, then the two pairs.
    std::vector<int> first, second;
    std::vector<double> height;
    double cut;
  } trees[] = {
      {"heights rising", {-1, -3, 1}, {-2, -4, 2}, {1.0, 2.0, 3.0}, 1.5},
      {"last merge below the first", {-1, 1}, {-2, -3}, {2.0, 1.5}, 1.0},
      {"inversion in the middle", {-1, -3, 1}, {-2, -4, 2}, {1.0, 4.0, 2.5}, 3.0},
  };
  // The box lies away from the origin and is not square, so a missing offset or swapped axes would
  // show in the checks.
  const Region area{100, 50, 140, 110};
  for (const auto& tree : trees) {
    for (const bool row_side : {false, true}) {
      SCOPED_TRACE(std::string(tree.name) + (row_side ? ", rows" : ", columns"));
      std::vector<int> order;
      // A tree has one leaf more than merges. Leaves in plain order suit all three trees, whose
      // merges join only neighbours.
      for (std::size_t leaf = 1; leaf <= tree.height.size() + 1; ++leaf) {
        order.push_back(static_cast<int>(leaf));
      }
      const Hierarchy h = Drawn(tree.first, tree.second, tree.height, order, tree.cut, row_side);
      const Group group =
          DendrogramLayer(h, std::vector<Rgb>(h.first.size()), "tree", row_side, area);
      double farthest = 0;  // from the map's edge, along the heights
      int cuts = 0;
      for (const Item& item : group.items) {
        // Throws, and so fails the test, if the layer holds an item that is not a path.
        const Path& path = std::get<Path>(item);
        cuts += path.kind == "cut";
        for (const auto* points : {&path.from, &path.to}) {
          for (const Point& p : *points) {
            EXPECT_GE(p.x, area.x - 1e-9);
            EXPECT_LE(p.x, area.x + area.width + 1e-9);
            EXPECT_GE(p.y, area.y - 1e-9);
            EXPECT_LE(p.y, area.y + area.height + 1e-9);
            // Row trees grow rightwards from the left edge; column trees grow upwards from the
            // bottom edge, where y is largest. In this box that edge is at 160, so a point at y =
            // 50 is 110 away.
            farthest = std::max(farthest, row_side ? p.x - area.x : area.y + area.height - p.y);
          }
        }
      }
      // The highest merge reaches the far side: the tree fills its box.
      EXPECT_NEAR(farthest, row_side ? area.width : area.height, 1e-9);
      // Each cut lies below its tree's highest merge. In the third tree it is at 3.0, above the
      // last merge at 2.5, and must still be drawn.
      EXPECT_EQ(cuts, 1);
    }
  }
}

}  // namespace
}  // namespace heatclust::cli
