// SPDX-License-Identifier: MIT
// Chosen labels: the names asked for and their placement along an axis
// with leader lines.
#include "cli/view/label_selection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli/base/input_error.h"

namespace heatclust::cli {
namespace {

using Names = std::vector<std::string>;

TEST(LabelSelectionTest, ParsesListsAndFiles) {
  EXPECT_EQ(ParseNameList("--label-rows", "TP53"), Names{"TP53"});
  EXPECT_EQ(ParseNameList("--label-rows", "a b,c"), (Names{"a b", "c"}));
  // A list may hold no empty name, whether first, last or in the middle; a names file, below,
  // skips its blank lines instead.
  for (const char* bad : {",a", "a,", "a,,b"}) {
    EXPECT_THROW(ParseNameList("--label-rows", bad), InputError) << bad;
  }
  const std::string path = testing::TempDir() + "names.txt";
  {
    std::ofstream file(path, std::ios::binary);
    // Three rules of a names file at once: the carriage return is dropped, the blank line is
    // skipped, and a comma stays part of its name, since only line ends separate names here.
    file << "Maine\r\n\nNew York\nwith, comma\n";
  }
  EXPECT_EQ(ParseNameList("--label-rows", "@" + path), (Names{"Maine", "New York", "with, comma"}));
  {
    std::ofstream file(path, std::ios::binary);
    file << "\n\n";
  }
  EXPECT_THROW(ParseNameList("--label-rows", "@" + path), InputError);
  EXPECT_THROW(ParseNameList("--label-rows", "@" + path + ".missing"), InputError);
  std::remove(path.c_str());
}

TEST(LabelSelectionTest, SelectsEveryMatchAndReportsUnknownNames) {
  const Names labels = {"a", "b", "c", "b", "d"};
  LabelSelection s = SelectLabels({"d", "b", "b"}, labels, "--label-rows", "rows");
  // Positions count from 0 and come back ascending whatever the order asked: "d" is at 4, "b" at 1
  // and 3, and asking for "b" twice adds nothing.
  EXPECT_EQ(s.positions, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(s.note, "");
  s = SelectLabels({"c", "zz", "yy"}, labels, "--label-rows", "rows");
  EXPECT_EQ(s.positions, std::vector<int>{2});
  EXPECT_NE(s.note.find("2 of 3"), std::string::npos) << s.note;
  EXPECT_NE(s.note.find("'zz', 'yy'"), std::string::npos) << s.note;
  // Unknown names are only noted while another name matches; when none does, the call throws.
  EXPECT_THROW(SelectLabels({"zz"}, labels, "--label-rows", "rows"), InputError);
  // Slots follow the leaf order: position 4 ("d") is drawn first here.
  EXPECT_EQ(SlotsOfPositions({1, 4}, {5, 3, 1, 2, 4}), (std::vector<int>{0, 3}));
}

std::vector<double> Positions(const LabelLayout& layout) {
  std::vector<double> p;
  for (const auto& label : layout.labels) p.push_back(label.position);
  return p;
}

TEST(LabelPlacementTest, SpreadsCrowdedLabelsAroundTheirAnchors) {
  // Far apart: every label at its anchor, no leader line.
  LabelLayout layout = PlaceLabels({10, 50, 90}, 10, 0, 100);
  EXPECT_EQ(Positions(layout), (std::vector<double>{10, 50, 90}));
  for (const auto& label : layout.labels) EXPECT_FALSE(label.leader);
  // Three on one spot: centred on it, one extent apart, leaders on the moved.
  layout = PlaceLabels({50, 50, 50}, 10, 0, 100);
  EXPECT_EQ(Positions(layout), (std::vector<double>{40, 50, 60}));
  EXPECT_TRUE(layout.labels[0].leader);
  // The block of three spans 35 to 65, so the middle label lands on its anchor at 50 and needs no
  // leader.
  EXPECT_FALSE(layout.labels[1].leader);
  // Against the start of the axis the block is pushed inwards.
  EXPECT_EQ(Positions(PlaceLabels({1, 2, 3}, 10, 0, 100)), (std::vector<double>{5, 15, 25}));
  // Centred on 99 the two labels would cover 89 to 109, so the block moves back to end at 100.
  EXPECT_EQ(Positions(PlaceLabels({99, 99}, 10, 0, 100)), (std::vector<double>{85, 95}));
  // More than fit: packed edge to edge over the whole axis.
  layout = PlaceLabels({0, 1, 2, 3}, 10, 0, 20);
  EXPECT_FALSE(layout.fits);
  // Four labels share 20 units, so each gets 5 in place of the 10 asked for.
  EXPECT_EQ(layout.spacing, 5);
  EXPECT_EQ(Positions(layout), (std::vector<double>{2.5, 7.5, 12.5, 17.5}));
  EXPECT_TRUE(PlaceLabels({}, 10, 0, 20).labels.empty());
}

TEST(LabelPlacementTest, NeverOverlapsAndKeepsTheOrderOnRandomAxes) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 300; ++trial) {
    // Up to 60 labels of extent up to 40 can ask for 2400 units, on axes as short as 100, so the
    // trials can meet both roomy and overfull axes.
    const int n = 1 + static_cast<int>(random() % 60);
    const double length = 100 + static_cast<double>(random() % 5000);
    std::uniform_real_distribution<double> anywhere(0, length);
    std::vector<double> anchors(static_cast<std::size_t>(n));
    for (double& a : anchors) a = anywhere(random);
    std::sort(anchors.begin(), anchors.end());
    const double extent = 1 + static_cast<double>(random() % 40);
    const LabelLayout layout = PlaceLabels(anchors, extent, 0, length);
    ASSERT_EQ(layout.labels.size(), anchors.size());
    for (std::size_t i = 0; i < anchors.size(); ++i) {
      const double p = layout.labels[i].position;
      // Half the spacing, not half the extent, must fit at each end, so the check also holds for
      // labels packed closer than their extent.
      EXPECT_GE(p - layout.spacing / 2, -1e-9);
      EXPECT_LE(p + layout.spacing / 2, length + 1e-9);
      if (i > 0) {
        // With a spacing above 0 this also proves the order is kept, as the anchors were sorted;
        // the factor allows for rounding in the positions.
        EXPECT_GE(p - layout.labels[i - 1].position, layout.spacing * (1 - 1e-12));
      }
    }
  }
}

}  // namespace
}  // namespace heatclust::cli
