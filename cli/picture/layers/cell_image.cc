// SPDX-License-Identifier: MIT
#include "cli/picture/layers/cell_image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "cli/base/parallel_blocks.h"

namespace heatclust::cli {
namespace {

// Fewer cells than this a thread are not worth starting one for.
constexpr std::size_t kLeastCellsPerThread = 1 << 16;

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
                 const CellColours& colours, int threads) {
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
  image.pixels.resize(pixel_count);
  // Each thread a band of pixel rows; inside a band the cells are summed in
  // the same order as in the whole, so every pixel's mean has the same bits
  // whatever the thread count.
  const auto cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  const std::size_t bands =
      BlockCount(static_cast<std::size_t>(image.rows), threads,
                 std::max<std::size_t>(
                     1, kLeastCellsPerThread * image.rows / std::max<std::size_t>(1, cells)));
  RunInBlocks(
      static_cast<std::size_t>(image.rows), bands,
      [&](std::size_t, std::size_t first_y, std::size_t end_y) {
        const auto first = static_cast<int>(
            std::lower_bound(row_pixel.begin(), row_pixel.end(), static_cast<int>(first_y)) -
            row_pixel.begin());
        const auto end = static_cast<int>(
            std::lower_bound(row_pixel.begin(), row_pixel.end(), static_cast<int>(end_y)) -
            row_pixel.begin());
        for (int j = 0; j < cols; ++j) {
          const int column = col_order[static_cast<std::size_t>(j)] - 1;
          const auto x = static_cast<std::size_t>(col_pixel[static_cast<std::size_t>(j)]);
          for (int i = first; i < end; ++i) {
            const int row = row_order[static_cast<std::size_t>(i)] - 1;
            const auto y = static_cast<std::size_t>(row_pixel[static_cast<std::size_t>(i)]);
            const std::size_t pixel = y * static_cast<std::size_t>(image.columns) + x;
            const double value = table.at(row, column);
            if (std::isnan(value)) continue;  // missing: left out of the mean
            sum[pixel] += value;
            ++count[pixel];
          }
        }
        const std::size_t width = static_cast<std::size_t>(image.columns);
        for (std::size_t p = first_y * width; p < end_y * width; ++p) {
          // A pixel of missing cells alone gets the missing colour.
          image.pixels[p] =
              colours(count[p] > 0 ? sum[p] / count[p] : std::numeric_limits<double>::quiet_NaN());
        }
      });
  return image;
}

}  // namespace heatclust::cli
