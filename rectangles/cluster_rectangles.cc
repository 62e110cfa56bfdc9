// SPDX-License-Identifier: MIT
#include "rectangles/internal/cluster_rectangles.h"

#include <cstdint>
#include <limits>

#include "interface/heatclust.h"
#include "interface/internal/entry_guard.h"
#include "palette/internal/rainbow_prefix.h"
#include "views/matrix2d.h"
#include "views/records.h"

namespace {

// A boundary as a fraction of the heat map, in the host's coordinates.
double Coordinate(int boundary, int count, double extent, double origin) {
  return static_cast<double>(boundary) / static_cast<double>(count) * extent + origin;
}

// rects columns: column coordinates of the first and second column
// boundaries and row coordinates of the first and second row boundaries,
// interleaved as (col, row, col, row), then red, green and blue.
constexpr int kRectColumns = 7;

}  // namespace

namespace heatclust {

std::vector<int> MarkedBoundaries(const double* marks, int count) {
  std::vector<int> boundaries;
  for (int i = 0; i < count; ++i) {
    if (marks[i] == 1.0) boundaries.push_back(i);
  }
  boundaries.push_back(count);
  return boundaries;
}

void ClusterRectangles(const int* dims, const double* extent, const double* origin,
                       const double* rowMarks, const double* colMarks, double* rects,
                       const int* colorCount) {
  const int row_count = dims[0];
  const int col_count = dims[1];
  const std::vector<int> row_bounds = MarkedBoundaries(rowMarks, row_count);
  const std::vector<int> col_bounds = MarkedBoundaries(colMarks, col_count);
  const std::int64_t row_bands = static_cast<std::int64_t>(row_bounds.size()) - 1;
  const std::int64_t col_bands = static_cast<std::int64_t>(col_bounds.size()) - 1;
  const std::int64_t total = row_bands * col_bands;
  // A count beyond 32 bits could not have been sized by the host through
  // this interface, so it writes nothing, like a count of zero.
  if (total == 0 || total > std::numeric_limits<int>::max()) return;
  const int rect_count = static_cast<int>(total);

  // A negative colour count is read as 0, one colour per rectangle, so that
  // every rectangle has a colour. Rectangles use palette colours r mod m
  // for r < K only, so no more than K colours of the palette are built.
  const int requested = *colorCount;
  const int cycle = requested > 0 ? requested : rect_count;
  const std::vector<R::Color_T<double>> palette = RainbowPrefix(cycle, rect_count);

  const R::Matrix2D<double> out{rects, rect_count, kRectColumns};
  const int row_band_count = static_cast<int>(row_bands);
  const int col_band_count = static_cast<int>(col_bands);
  // Column band first: the row band changes fastest.
  for (int q = 0; q < col_band_count; ++q) {
    for (int p = 0; p < row_band_count; ++p) {
      const int r = q * row_band_count + p;
      out(r, 0) = Coordinate(col_bounds[q], col_count, extent[1], origin[1]);
      out(r, 1) = Coordinate(row_bounds[p], row_count, extent[0], origin[0]);
      out(r, 2) = Coordinate(col_bounds[q + 1], col_count, extent[1], origin[1]);
      out(r, 3) = Coordinate(row_bounds[p + 1], row_count, extent[0], origin[0]);
      const R::Color_T<double>& color = palette[static_cast<std::size_t>(r % cycle)];
      out(r, 4) = color.red;
      out(r, 5) = color.green;
      out(r, 6) = color.blue;
    }
  }
}

}  // namespace heatclust

extern "C" void ProcessClusterOnRect(const int* dims, const double* extent, const double* origin,
                                     const double* row_marks, const double* col_marks,
                                     double* rects, const int* color_count) {
  heatclust::RunEntry([&] {
    heatclust::ClusterRectangles(dims, extent, origin, row_marks, col_marks, rects, color_count);
  });
}
