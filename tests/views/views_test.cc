// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "views/matrix2d.h"
#include "views/records.h"
#include "views/vector.h"

namespace {

TEST(Matrix2DTest, ReadsColumnMajorAndWritesThroughCopies) {
  double block[] = {1, 2, 3, 4, 5, 6};  // a b c d e f
  const R::Matrix2D<double> view{block, 3, 2};
  // Position 0 + 1 * 3 = 3 holds 4; a row-major reading would give 2.
  EXPECT_EQ(view(0, 1), 4);
  EXPECT_EQ(view(2, 0), 3);
  EXPECT_EQ(view(1, 0), 2);  // row 1 is (b, e)
  EXPECT_EQ(view(1, 1), 5);

  R::Matrix2D<double> copy = view;
  // The copy carries the same data pointer, so this changes block[1 + 1 * 3], which view also
  // reads.
  copy(1, 1) = 50;
  EXPECT_EQ(block[4], 50);
  EXPECT_EQ(view(1, 1), 50);
}

TEST(VectorTest, CopiesShareTheCallersBlock) {
  int block[] = {7, 8, 9};
  const R::Vector<int> view{block, 3};
  R::Vector<int> copy = view;
  copy[2] = 90;
  EXPECT_EQ(view[2], 90);
  EXPECT_EQ(view.size, 3);
}

TEST(RecordsTest, ColoursAndLinesAreFlatRunsOfReals) {
  std::vector<R::Color_T<double>> palette = {
      {0.1, 0.2, 0.3, 1.0}, {0.4, 0.5, 0.6, 0.7}, {0.8, 0.9, 1.0, 1.0}};
  const double* flat = &palette[0].red;
  // Four reals per colour put this blue at 1 * 4 + 2 = 6.
  EXPECT_EQ(flat[6], 0.6);  // second colour's blue
  EXPECT_EQ(flat[7], 0.7);  // second colour's alpha

  const R::Line_T<double> lines[2] = {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};
  const double* coords = &lines[0].start.x;
  // The second segment begins at coords[4], so counting to 8 would expose padding between segments
  // or a changed field order.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(coords[i], i + 1);
}

}  // namespace
