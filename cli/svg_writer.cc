/*
 * Lays out the whole heat map and writes it as one SVG document. WriteSvg first settles labels,
 * cell numbers and bands, because their sizes decide where the map goes and their notes decide how
 * tall the picture is; only then does it write the root element and the parts. Later parts are
 * painted over earlier ones, so the order of writing is also the stacking order. SvgNumber,
 * XmlEscape and Utf8Length serve the label, scale and annotation code as well.
 */
#include "cli/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/colors/rgb.h"
#include "cli/label_selection.h"
#include "cli/svg_annotations.h"
#include "cli/svg_labels.h"
#include "cli/svg_scale.h"

namespace heatclust::cli {
namespace {

constexpr double kMargin = 12;
constexpr double kTitleHeight = 30;
// The colour legend shares this height, in the corner above the row dendrogram; its last line sits
// 76 below the top of that corner.
constexpr double kColumnTreeHeight = 110;
constexpr double kRowTreeWidth = 140;
constexpr double kNoteHeight = 15;

// Each merge is one row of tree.line: columns 0 to 11 hold three segments as x, y pairs, and 12 to
// 14 the colour. Coordinates are fractions of the box given by x0, y0, width and height.
void WriteTree(std::ostream& out, const Hierarchy& tree, const char* id, bool row_side, double x0,
               double y0, double width, double height) {
  out << "<g id=\"" << id << "\" fill=\"none\" stroke-width=\"1.2\" stroke-linecap=\"square\">\n";
  for (int t = 0; t < tree.merges(); ++t) {
    out << "<path class=\"merge\" stroke=\""
        << HexColour({tree.line(t, 12), tree.line(t, 13), tree.line(t, 14)}) << "\" d=\"";
    for (int segment = 0; segment < 3; ++segment) {
      for (int end = 0; end < 2; ++end) {
        // Segment 1, end 1 reads columns 6 and 7.
        const double x = tree.line(t, segment * 4 + end * 2);
        const double y = tree.line(t, segment * 4 + end * 2 + 1);
        // Rows: heights grow to the right of the heat map. Columns: heights
        // grow upwards from the top edge of the heat map.
        const double px = x0 + x * width;
        // SVG's y grows downwards, so for columns a height of 0 lands on the box's bottom edge and
        // 1 on its top.
        const double py = row_side ? y0 + y * height : y0 + height - y * height;
        out << (end == 0 ? "M" : "L") << SvgNumber(px) << ' ' << SvgNumber(py);
      }
    }
    out << "\"/>\n";
  }
  // The cut, dashed, at the height the dendrogram entry compares against:
  // the cut divided by the last merge height.
  const double top = tree.height.back();
  // A last height of zero or infinity cannot be a divisor, so the cut is then taken as it is. A
  // cut of 3 under a last merge at 4 gives level 0.75. The tree needs at least one height for
  // back() to be valid.
  const double level = tree.cut / (top > 0 && std::isfinite(top) ? top : 1.0);
  // A cut above the last merge would fall outside the box and gets no line; a NaN level fails both
  // comparisons too.
  if (level >= 0 && level <= 1) {
    // The line crosses the direction of growth: upright at one x for rows, level at one y for
    // columns.
    const double x1 = row_side ? x0 + level * width : x0;
    const double x2 = row_side ? x1 : x0 + width;
    const double y1 = row_side ? y0 : y0 + height - level * height;
    const double y2 = row_side ? y0 + height : y1;
    out << "<path class=\"cut\" stroke=\"#888888\" stroke-dasharray=\"4 3\" d=\"M" << SvgNumber(x1)
        << ' ' << SvgNumber(y1) << 'L' << SvgNumber(x2) << ' ' << SvgNumber(y2) << "\"/>\n";
  }
  out << "</g>\n";
}

}  // namespace

std::string SvgNumber(double value) {
  // Fixed notation, because it keeps exponents out of coordinates. snprintf takes the decimal
  // character from the C locale, and SVG needs a point.
  char buffer[32];
  (void)std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

std::size_t Utf8Length(const std::string& text) {
  std::size_t count = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such as C3 A9
  // counts once.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Reads one character per round and copies, escapes or replaces it. Both quote characters are
// escaped, so the result fits inside attributes as well as between tags.
std::string XmlEscape(const std::string& text) {
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          // XML 1.0 forbids most control characters even when escaped. Line breaks are replaced as
          // well, which keeps each text on one line; only the tab stays.
          out += (c < 0x20 && c != '\t') || c == 0x7F ? '?' : static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence of 2 to 4 bytes passes unchanged.
    std::size_t length = 0;
    unsigned int code = 0;
    // C0 and C1 could only begin overlong forms, so they are left out. They, stray continuation
    // bytes and F5 upwards keep length 0 and count as invalid.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07u;
    }
    // The length test comes first so that a sequence cut off at the end of the text is never read
    // past.
    bool valid = length > 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (bytes[i + k] & 0xC0) == 0x80;
      code = (code << 6) | (bytes[i + k] & 0x3Fu);
    }
    // Well-shaped bytes can still encode something forbidden: overlong forms (E0 80 80 decodes to
    // 0, below 0x800), surrogates, values above 10FFFF, and FFFE and FFFF, which XML excludes.
    valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
            code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE &&
            code != 0xFFFF;
    if (valid) {
      out.append(text, i, length);
      i += length;
    } else {
      // Only one byte is given up, so a valid character right after a broken one survives. A text
      // ending in E2 82 yields two question marks.
      out += '?';
      ++i;
    }
  }
  return out;
}

void WriteSvg(std::ostream& out, const Table& table, const Clustering& clustering,
              const Options& options, Drawing& drawing) {
  const int n = table.rows;
  const int m = table.cols;
  // Cells shrink as the table grows, within limits: 10 columns would get 64 and are held to 48,
  // 100 get 6.4, and 1000 get the minimum of 1, so the map itself then grows to 1000.
  const double cell_w = std::clamp(640.0 / m, 1.0, 48.0);
  const double cell_h = std::clamp(800.0 / n, 1.0, 18.0);
  const double map_w = m * cell_w;
  const double map_h = n * cell_h;

  const ExtrasOptions& extras = options.extras;
  AxisLabels row_labels = ChooseAxisLabels(
      table.row_names, clustering.rows, drawing.extras.row_labels, cell_h, extras, "row", drawing);
  AxisLabels col_labels =
      ChooseAxisLabels(table.col_names, clustering.cols, drawing.extras.col_labels, cell_w, extras,
                       "column", drawing);
  // The last step before the root element that may add a note, apart from the placing of labels
  // below.
  const CellNumbers numbers = LayCellNumbers(table, extras, cell_w, cell_h, drawing);
  const Annotations& row_tracks = drawing.extras.row_annotations;
  const Annotations& col_tracks = drawing.extras.col_annotations;
  const double row_band = TrackBandDepth(row_tracks);
  const double col_band = TrackBandDepth(col_tracks);
  // Without column tracks the map starts at 12 + 30 + 110 + 6 = 158; one track adds 16.
  const double top = kMargin + kTitleHeight + kColumnTreeHeight + kGap + col_band;
  const std::vector<PlacedLabel> row_places =
      PlaceAxisLabels(row_labels, top, cell_h, map_h, drawing, "row");
  // Measured after placing, since a font shrunk there needs less room. The columns' starting x
  // depends on this width, so the rows have to be finished first.
  const double row_label_w = row_labels.Depth();
  const std::vector<PlacedLabel> col_places = PlaceAxisLabels(
      col_labels, kMargin + row_label_w + row_band, cell_w, map_w, drawing, "column");
  const double col_label_h = col_labels.Depth();

  const double map_x = kMargin + row_label_w + row_band;
  const double tree_top = kMargin + kTitleHeight;
  const double map_y = top;
  const double row_tree_x = map_x + map_w + kGap;
  const double labels_y = map_y + map_h + kGap;
  const double notes_y = labels_y + col_label_h + kNoteHeight;
  const double legend_column_x = row_tree_x + kRowTreeWidth + kGap;
  const bool tracks = row_band > 0 || col_band > 0;
  // A long title can be wider than the picture: 50 characters at font 14 need about 420 plus the
  // margins.
  const double width =
      std::max(row_tree_x + kRowTreeWidth + kMargin + (tracks ? kAnnotationLegendWidth : 0),
               2 * kMargin + kCharWidth * 14 * static_cast<double>(Utf8Length(drawing.title)));
  // Written to a buffer because its bottom edge is needed for the height in the root element,
  // which comes earlier in the output.
  std::ostringstream track_legend;
  const double legend_bottom =
      WriteAnnotationLegend(track_legend, {&row_tracks, &col_tracks}, legend_column_x, tree_top);
  // Each note adds a line to the height, so no note may be added after this point.
  const double height =
      std::max(notes_y + kNoteHeight * static_cast<double>(drawing.notes.size()), legend_bottom) +
      kMargin;

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << SvgNumber(width)
      << "\" height=\"" << SvgNumber(height) << "\" viewBox=\"0 0 " << SvgNumber(width) << ' '
      << SvgNumber(height) << "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      << "<text x=\"" << SvgNumber(kMargin) << "\" y=\"" << SvgNumber(kMargin + 16)
      << "\" font-size=\"14\" font-weight=\"bold\">" << XmlEscape(drawing.title) << "</text>\n";

  const ColorMap& colours = drawing.extras.colormap;
  const ColorScale& scale = drawing.extras.scale;
  out << "<g id=\"cells\" shape-rendering=\"crispEdges\">\n";
  for (int j = 0; j < m; ++j) {
    // The rectangle goes to map place (i, j) but takes its value from table place (row, column);
    // leaf numbers are 1-based.
    const int column = clustering.cols.order[static_cast<std::size_t>(j)] - 1;
    for (int i = 0; i < n; ++i) {
      const int row = clustering.rows.order[static_cast<std::size_t>(i)] - 1;
      out << "<rect x=\"" << SvgNumber(map_x + j * cell_w) << "\" y=\""
          << SvgNumber(map_y + i * cell_h) << "\" width=\"" << SvgNumber(cell_w) << "\" height=\""
          << SvgNumber(cell_h) << "\" fill=\""
          << HexColour(colours.At(scale.Position(table.at(row, column)))) << "\"/>\n";
    }
  }
  out << "</g>\n";

  // After the cells, which would otherwise cover the numbers.
  WriteCellNumbers(out, numbers, table, clustering, drawing.extras, map_x, map_y, cell_w, cell_h);
  out << "<g id=\"clusters\" fill=\"none\" stroke-width=\"2\">\n";
  for (const Rectangle& r : ClusterRectangles(clustering, map_x, map_y, map_w, map_h)) {
    out << "<rect x=\"" << SvgNumber(r.x0) << "\" y=\"" << SvgNumber(r.y0) << "\" width=\""
        << SvgNumber(r.x1 - r.x0) << "\" height=\"" << SvgNumber(r.y1 - r.y0) << "\" stroke=\""
        << HexColour({r.red, r.green, r.blue}) << "\"/>\n";
  }
  out << "</g>\n";

  // The box ends a gap plus the column band above the map, leaving that strip for the tracks.
  WriteTree(out, clustering.cols, "column-dendrogram", false, map_x, tree_top, map_w,
            kColumnTreeHeight);
  // Same y and height as the map, so that leaves meet their rows.
  WriteTree(out, clustering.rows, "row-dendrogram", true, row_tree_x, map_y, kRowTreeWidth, map_h);

  // The band's outer gap is skipped: one row track makes it 16 deep, and the bars run from 14 to 2
  // left of the map.
  WriteTrackBand(out, row_tracks, clustering.rows.order,
                 {true, map_y, cell_h, map_x - row_band + kTrackGap, map_h});
  WriteTrackBand(out, col_tracks, clustering.cols.order,
                 {false, map_x, cell_w, map_y - col_band + kTrackGap, map_w});
  out << track_legend.str();
  // Row labels end where the row band begins. Column labels start from the map's bottom, since the
  // column band is above it.
  WriteAxisLabels(out, row_labels, row_places, true, map_x - row_band, "row-labels");
  WriteAxisLabels(out, col_labels, col_places, false, map_y + map_h, "column-labels");

  // The legend sits in the corner above the row dendrogram.
  const double legend_x = row_tree_x;
  const double legend_y = tree_top + 18;
  const double bar_w = kRowTreeWidth - 10;
  out << "<g id=\"legend\" font-size=\"10\">\n"
      << "<text x=\"" << SvgNumber(legend_x) << "\" y=\"" << SvgNumber(legend_y - 6) << "\">"
      << (options.scaling == Scaling::kNone
              ? "value"
              : std::string("z-score by ") + ScalingName(options.scaling))
      << "</text>\n";
  WriteColourLegend(out, drawing.extras, legend_x, legend_y, bar_w);
  out << "<text x=\"" << SvgNumber(legend_x) << "\" y=\"" << SvgNumber(legend_y + 44) << "\">"
      << XmlEscape(std::to_string(clustering.rows.clusters) + " row x " +
                   std::to_string(clustering.cols.clusters) + " column clusters")
      << "</text>\n"
      << "<text x=\"" << SvgNumber(legend_x) << "\" y=\"" << SvgNumber(legend_y + 58) << "\">"
      << XmlEscape(options.method_name + " linkage") << "</text>\n"
      << "</g>\n";

  // Lines use the same start and step as the height computed above, so they fit inside the
  // picture.
  if (!drawing.notes.empty()) {
    out << "<g id=\"notes\" font-size=\"11\" fill=\"#444444\">\n";
    for (std::size_t k = 0; k < drawing.notes.size(); ++k) {
      out << "<text x=\"" << SvgNumber(kMargin) << "\" y=\""
          << SvgNumber(notes_y + kNoteHeight * static_cast<double>(k)) << "\">"
          << XmlEscape(drawing.notes[k]) << "</text>\n";
    }
    out << "</g>\n";
  }
  out << "</svg>\n";
}

}  // namespace heatclust::cli
