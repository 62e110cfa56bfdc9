// SPDX-License-Identifier: MIT
#include "cli/picture/layers/cell_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "cli/base/number_format.h"

namespace heatclust::cli {

void AddCellNumbers(Picture& picture, const Table& table, const Clustering& clustering,
                    const Geometry& g, const ColourScale& colours, const ExtrasOptions& extras,
                    std::vector<std::string>& notes) {
  const NumberFormat format = NumberFormat::Parse(extras.number_format);
  std::vector<std::string> texts;
  texts.reserve(table.values.size());
  std::size_t longest = 1;
  for (const double value : table.values) {
    // A missing cell shows its grey, not "nan".
    texts.push_back(std::isnan(value) ? std::string() : format.Format(value));
    longest = std::max(longest, Utf8Length(texts.back()));
  }
  // Digits are about 0.64 of the font size wide in DejaVu Sans.
  const double font = std::min({kMaxLabelFont, 0.6 * g.cell_height,
                                0.9 * g.cell_width / (0.64 * static_cast<double>(longest))});
  if (font < kMinLabelFont) {
    notes.push_back("numbers in cells left out: the cells are too small for them");
    return;
  }
  Group& group = picture.Add("cell-numbers");
  for (int j = 0; j < table.cols; ++j) {
    const int column = clustering.cols.order[static_cast<std::size_t>(j)] - 1;
    for (int i = 0; i < table.rows; ++i) {
      const int row = clustering.rows.order[static_cast<std::size_t>(i)] - 1;
      const std::string& text =
          texts[static_cast<std::size_t>(row) + static_cast<std::size_t>(column) * table.rows];
      if (text.empty()) continue;
      const Rgb cell = colours(table.at(row, column));
      const double lightness = 0.2126 * cell.red + 0.7152 * cell.green + 0.0722 * cell.blue;
      Text number;
      number.text = text;
      number.size = font;
      number.anchor = Anchor::kMiddle;
      number.x = g.map.x + (j + 0.5) * g.cell_width;
      number.y = g.map.y + (i + 0.5) * g.cell_height + 0.35 * font;
      number.colour = lightness < 0.45 * 255 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
      group.items.emplace_back(std::move(number));
    }
  }
}

}  // namespace heatclust::cli
