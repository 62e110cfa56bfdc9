// SPDX-License-Identifier: MIT
#include "cli/picture/layers/cell_image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace heatclust::cli {
namespace {

// For each leaf slot, the pixel it falls in.
std::vector<int> SlotPixels(long cells, long pixels) {
  std::vector<int> of_slot(static_cast<std::size_t>(cells));
  for (long slot = 0; slot < cells; ++slot) {
    of_slot[static_cast<std::size_t>(slot)] = PixelOfSlot(slot, cells, pixels);
  }
  return of_slot;
}

}  // namespace

int PixelOfSlot(long slot, long cells, long pixels) {
  pixels = std::clamp(pixels, 1L, cells);
  // The largest p with floor(p * cells / pixels) <= slot.
  return static_cast<int>(((slot + 1) * pixels - 1) / cells);
}

Raster CellImage(const Table& table, const std::vector<int>& row_order,
                 const std::vector<int>& col_order, int max_columns, int max_rows,
                 const ColourScale& colours) {
  Raster image;
  const auto rows = static_cast<int>(row_order.size());
  const auto cols = static_cast<int>(col_order.size());
  image.columns = std::clamp(max_columns, 1, cols);
  image.rows = std::clamp(max_rows, 1, rows);
  const std::vector<int> row_pixel = SlotPixels(rows, image.rows);
  const std::vector<int> col_pixel = SlotPixels(cols, image.columns);
  const auto pixel_count = static_cast<std::size_t>(image.columns) * image.rows;
  std::vector<double> sum(pixel_count, 0.0);
  std::vector<int> count(pixel_count, 0);
  for (int j = 0; j < cols; ++j) {
    const int column = col_order[static_cast<std::size_t>(j)] - 1;
    const auto x = static_cast<std::size_t>(col_pixel[static_cast<std::size_t>(j)]);
    for (int i = 0; i < rows; ++i) {
      const int row = row_order[static_cast<std::size_t>(i)] - 1;
      const auto y = static_cast<std::size_t>(row_pixel[static_cast<std::size_t>(i)]);
      const std::size_t pixel = y * static_cast<std::size_t>(image.columns) + x;
      const double value = table.at(row, column);
      if (std::isnan(value)) continue;  // missing: left out of the mean
      sum[pixel] += value;
      ++count[pixel];
    }
  }
  image.pixels.resize(pixel_count);
  for (std::size_t p = 0; p < pixel_count; ++p) {
    // A pixel of missing cells alone gets the missing colour.
    image.pixels[p] =
        colours(count[p] > 0 ? sum[p] / count[p] : std::numeric_limits<double>::quiet_NaN());
  }
  return image;
}

}  // namespace heatclust::cli
