/*
 * Writes the colour bar that explains the map's colours and the optional numbers inside its cells.
 * LayCellNumbers formats the values and settles the font before anything is drawn, since it may
 * add a note; WriteCellNumbers then only places the finished texts. An empty `texts` is the signal
 * between them that no numbers are drawn. Both the bar and the cell numbers look colours up
 * through the scale and colormap that paint the cells, which keeps them in agreement.
 */
#include "cli/svg_scale.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "cli/number_format.h"
#include "cli/svg_writer.h"

namespace heatclust::cli {
namespace {

std::string Value(double value) {
  // Three significant digits: 0.12345 becomes 0.123 and 1234.5 becomes 1.23e+03.
  char buffer[32];
  (void)std::snprintf(buffer, sizeof buffer, "%.3g", value);
  return buffer;
}

}  // namespace

CellNumbers LayCellNumbers(const Table& table, const ExtrasOptions& extras, double cell_w,
                           double cell_h, Drawing& drawing) {
  CellNumbers numbers;
  if (!extras.numbers) return numbers;
  const NumberFormat format = NumberFormat::Parse(extras.number_format);
  // Starts at 1 so that the division below never meets a zero length.
  std::size_t longest = 1;
  for (const double value : table.values) {
    // Texts keep the order of table.values, on which the index in WriteCellNumbers depends.
    numbers.texts.push_back(format.Format(value));
    longest = std::max(longest, Utf8Length(numbers.texts.back()));
  }
  // The tightest of three limits wins. A cell of 48 by 18 with 8 characters allows 12, 10.8 and
  // 43.2 / 4.8 = 9, so the font is 9.
  numbers.font = std::min(
      {kMaxFont, 0.6 * cell_h, 0.9 * cell_w / (kCharWidth * static_cast<double>(longest))});
  if (numbers.font < kMinFont) {
    drawing.notes.push_back("numbers in cells left out: the cells are too small for them");
    numbers.texts.clear();
  }
  return numbers;
}

void WriteCellNumbers(std::ostream& out, const CellNumbers& numbers, const Table& table,
                      const Clustering& clustering, const PictureExtras& extras, double map_x,
                      double map_y, double cell_w, double cell_h) {
  if (numbers.texts.empty()) return;
  out << "<g id=\"cell-numbers\" font-size=\"" << SvgNumber(numbers.font)
      << "\" text-anchor=\"middle\">\n";
  for (int j = 0; j < table.cols; ++j) {
    // Leaf order is 1-based; j and i are places on the map, while column and row are places in the
    // table.
    const int column = clustering.cols.order[static_cast<std::size_t>(j)] - 1;
    for (int i = 0; i < table.rows; ++i) {
      const int row = clustering.rows.order[static_cast<std::size_t>(i)] - 1;
      const Rgb cell = extras.colormap.At(extras.scale.Position(table.at(row, column)));
      // Green counts most and blue least, as the eye sees them. With components from 0 to 1, pure
      // blue gives 0.07 and gets white text, pure green gives 0.72 and gets black.
      const double lightness = 0.2126 * cell.red + 0.7152 * cell.green + 0.0722 * cell.blue;
      // Texts lie column by column: with 10 rows, row 3 of column 2 is 23.
      const std::size_t index =
          static_cast<std::size_t>(row) + static_cast<std::size_t>(column) * table.rows;
      out << "<text x=\"" << SvgNumber(map_x + (j + 0.5) * cell_w) << "\" y=\""
          << SvgNumber(map_y + (i + 0.5) * cell_h + 0.35 * numbers.font) << "\" fill=\""
          << (lightness < 0.45 ? "#ffffff" : "#000000") << "\">" << XmlEscape(numbers.texts[index])
          << "</text>\n";
    }
  }
  out << "</g>\n";
}

void WriteColourLegend(std::ostream& out, const PictureExtras& extras, double x, double y,
                       double width) {
  const ColorMap& map = extras.colormap;
  const ColorScale& scale = extras.scale;
  // The limits need not sit at the ends of the colormap, so the bar shows just the stretch between
  // their positions.
  const double low = scale.Position(scale.vmin);
  const double high = scale.Position(scale.vmax);
  out << "<defs><linearGradient id=\"scale\" x1=\"0\" x2=\"1\" y1=\"0\" y2=\"0\">";
  constexpr int kStops = 16;
  for (int k = 0; k <= kStops; ++k) {
    const double f = static_cast<double>(k) / kStops;
    out << "<stop offset=\"" << SvgNumber(f) << "\" stop-color=\""
        << HexColour(map.At(low + (high - low) * f)) << "\"/>";
  }
  out << "</linearGradient></defs>\n";
  constexpr double kTriangle = 8;
  const double bar_x = x + kTriangle;
  // Room for both triangles is kept even when nothing was clipped, so the bar does not shift: a
  // width of 130 leaves 114.
  const double bar_w = width - 2 * kTriangle;
  out << "<rect x=\"" << SvgNumber(bar_x) << "\" y=\"" << SvgNumber(y) << "\" width=\""
      << SvgNumber(bar_w)
      << "\" height=\"12\" fill=\"url(#scale)\" stroke=\"#666666\" stroke-width=\"0.5\"/>\n";
  // The tip points outwards at half the bar's height, in the colour that clipped values share with
  // the limit.
  if (scale.clipped_below) {
    out << "<polygon class=\"clipped-below\" points=\"" << SvgNumber(x) << ',' << SvgNumber(y + 6)
        << ' ' << SvgNumber(bar_x) << ',' << SvgNumber(y) << ' ' << SvgNumber(bar_x) << ','
        << SvgNumber(y + 12) << "\" fill=\"" << HexColour(map.At(low)) << "\"/>\n";
  }
  if (scale.clipped_above) {
    out << "<polygon class=\"clipped-above\" points=\"" << SvgNumber(bar_x + bar_w + kTriangle)
        << ',' << SvgNumber(y + 6) << ' ' << SvgNumber(bar_x + bar_w) << ',' << SvgNumber(y) << ' '
        << SvgNumber(bar_x + bar_w) << ',' << SvgNumber(y + 12) << "\" fill=\""
        << HexColour(map.At(high)) << "\"/>\n";
  }
  // A centre on or outside a limit would repeat or overrun an end tick, so the midpoint of the
  // limits is used then.
  const bool centred = scale.center && *scale.center > scale.vmin && *scale.center < scale.vmax;
  const double middle = centred ? *scale.center : scale.vmin + (scale.vmax - scale.vmin) / 2;
  const double ticks[3] = {scale.vmin, middle, scale.vmax};
  const char* anchors[3] = {"start", "middle", "end"};
  for (int k = 0; k < 3; ++k) {
    // Going through Position puts a tick under its own colour even if the scale is uneven: limits
    // at 0.25 and 1 with a centre at 0.5 give a third of the bar. Equal positions would divide by
    // zero, so the ticks then go to 0, 0.5 and 1.
    const double f = high > low ? (scale.Position(ticks[k]) - low) / (high - low) : k / 2.0;
    out << "<text x=\"" << SvgNumber(bar_x + bar_w * f) << "\" y=\"" << SvgNumber(y + 24)
        << "\" text-anchor=\"" << anchors[k] << "\">" << Value(ticks[k]) << "</text>\n";
  }
}

}  // namespace heatclust::cli
