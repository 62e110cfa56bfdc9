// SPDX-License-Identifier: MIT
// One drawing of a clustered heat map of R's USArrests data (50 states x 4
// variables): the agglomeration, both dendrograms cut at a height, and the
// cluster rectangles from the two cluster-limit vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "interface/heatclust.h"
#include "palette/palette.h"
#include "support/dendrogram_run.h"

namespace {

using heatclust::testing::AglResult;
using heatclust::testing::CountFlags;
using heatclust::testing::Draw;
using heatclust::testing::Drawing;
using heatclust::testing::ExpectWellFormed;
using heatclust::testing::History;
using heatclust::testing::RunAgl;
using heatclust::testing::SplitHistory;

constexpr int kStates = 50;
constexpr int kVariables = 4;

// The numeric columns of data/usarrests.csv, column-major.
std::vector<double> LoadUsArrests() {
  std::ifstream in(std::string(HEATCLUST_DATA_DIR) + "/usarrests.csv");
  EXPECT_TRUE(in) << "data/usarrests.csv is missing";
  std::string line;
  std::getline(in, line);  // header
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::stringstream fields(line);
    std::string field;
    std::getline(fields, field, ',');  // state name
    std::vector<double> row;
    while (std::getline(fields, field, ',')) row.push_back(std::stod(field));
    rows.push_back(row);
  }
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(kStates));
  std::vector<double> data(kStates * kVariables);
  for (int i = 0; i < kStates && i < static_cast<int>(rows.size()); ++i) {
    EXPECT_EQ(rows[i].size(), static_cast<std::size_t>(kVariables));
    for (int j = 0; j < kVariables; ++j) data[i + j * kStates] = rows[i][j];
  }
  return data;
}

// Halfway between the k-th largest merge height and the next one below, so
// that k merges lie above the cut.
double CutBelowTopMerges(const History& h, int k) {
  const auto& x = h.heights;
  return 0.5 * (x[x.size() - k] + x[x.size() - k - 1]);
}

struct Rect {
  double col0, row0, col1, row1;
};

// Calls ProcessClusterOnRect with a rects buffer of exactly 7 * (row flags x
// column flags) reals, expects every one of them written, and checks that
// the rectangles cover every cell from the first marked row and the first
// marked column on exactly once, and no other cell.
void ExpectRectanglesTile(const std::vector<double>& rowMarks,
                          const std::vector<double>& colMarks) {
  const int rectCount = CountFlags(rowMarks) * CountFlags(colMarks);
  const int dims[2] = {kStates, kVariables};
  const double extent[2] = {500, 40};
  const double origin[2] = {-3, 7};
  const int colorCount = 0;
  std::vector<double> rects(7 * rectCount, -7.25);
  ProcessClusterOnRect(dims, extent, origin, rowMarks.data(), colMarks.data(), rects.data(),
                       &colorCount);
  for (const double v : rects) ASSERT_NE(v, -7.25);

  const auto palette = R::GetRainbowColors(rectCount);
  std::vector<Rect> boxes;
  for (int r = 0; r < rectCount; ++r) {
    boxes.push_back(
        {rects[r], rects[r + rectCount], rects[r + 2 * rectCount], rects[r + 3 * rectCount]});
    EXPECT_EQ(rects[r + 4 * rectCount], palette[r].red);
    EXPECT_EQ(rects[r + 5 * rectCount], palette[r].green);
    EXPECT_EQ(rects[r + 6 * rectCount], palette[r].blue);
  }
  const int firstRow =
      static_cast<int>(std::find(rowMarks.begin(), rowMarks.end(), 1.0) - rowMarks.begin());
  const int firstCol =
      static_cast<int>(std::find(colMarks.begin(), colMarks.end(), 1.0) - colMarks.begin());
  for (int i = 0; i < kStates; ++i) {
    for (int j = 0; j < kVariables; ++j) {
      const double y = (i + 0.5) / kStates * extent[0] + origin[0];
      const double x = (j + 0.5) / kVariables * extent[1] + origin[1];
      int covering = 0;
      for (const Rect& b : boxes) {
        covering += b.col0 <= x && x < b.col1 && b.row0 <= y && y < b.row1 ? 1 : 0;
      }
      EXPECT_EQ(covering, i >= firstRow && j >= firstCol ? 1 : 0) << "cell " << i << ", " << j;
    }
  }
  // Each rectangle starts where a cluster begins in both dimensions.
  for (const Rect& b : boxes) {
    const double rowSlot = (b.row0 - origin[0]) / extent[0] * kStates;
    const double colSlot = (b.col0 - origin[1]) / extent[1] * kVariables;
    EXPECT_EQ(rowMarks[static_cast<std::size_t>(rowSlot + 0.5)], 1.0);
    EXPECT_EQ(colMarks[static_cast<std::size_t>(colSlot + 0.5)], 1.0);
  }
}

TEST(HeatMapPipelineTest, UsArrestsRectanglesTileTheMarkedHeatMap) {
  const std::vector<double> data = LoadUsArrests();
  for (const int method : {0, 1, 5}) {
    SCOPED_TRACE(testing::Message() << "method " << method);
    const AglResult agl = RunAgl(method, kStates, kVariables, data);
    const History rows = SplitHistory(agl, 0);
    const History cols = SplitHistory(agl, 1);
    ASSERT_EQ(rows.m, kStates - 1);
    ASSERT_EQ(cols.m, kVariables - 1);

    const Drawing rowDendrogram =
        Draw(&ProcessRightSideDendrogram, rows, CutBelowTopMerges(rows, 4));
    const Drawing colDendrogram = Draw(&ProcessColDendrogram, cols, CutBelowTopMerges(cols, 1));
    ExpectWellFormed(rowDendrogram);
    ExpectWellFormed(colDendrogram);
    const int rowFlags = CountFlags(rowDendrogram.limits);
    const int colFlags = CountFlags(colDendrogram.limits);
    EXPECT_EQ(rowFlags, 5);
    EXPECT_EQ(colFlags, 2);

    ExpectRectanglesTile(rowDendrogram.limits, colDendrogram.limits);
    // Without the first row cluster's mark, its rows belong to no rectangle.
    std::vector<double> rowMarks = rowDendrogram.limits;
    rowMarks[0] = 0.0;
    ExpectRectanglesTile(rowMarks, colDendrogram.limits);
  }
}

}  // namespace
