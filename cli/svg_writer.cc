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
#include "cli/number_format.h"
#include "cli/svg_annotations.h"

namespace heatclust::cli {
namespace {

constexpr double kMargin = 12;
constexpr double kTitleHeight = 30;
constexpr double kColumnTreeHeight = 110;
constexpr double kRowTreeWidth = 140;
constexpr double kGap = 6;
constexpr double kMaxFont = 12;
constexpr double kMinFont = 6;         // smaller labels are not drawn
constexpr double kCharWidth = 0.6;     // average glyph width, in font sizes
constexpr double kLeader = 16;         // room for leader lines beside chosen labels
constexpr double kChosenFont = 9;      // chosen labels are never smaller by default
constexpr double kLabelSpacing = 1.2;  // a label's extent along its axis, in font sizes
constexpr double kNoteHeight = 15;

std::string Num(double value) {
  char buffer[32];
  (void)std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

std::string Value(double value) {
  char buffer[32];
  (void)std::snprintf(buffer, sizeof buffer, "%.3g", value);
  return buffer;
}

int Channel(double component) {
  if (!(component > 0)) return 0;
  if (component >= 1) return 255;
  return static_cast<int>(std::lround(component * 255));
}

std::string Colour(double red, double green, double blue) {
  char buffer[8];
  (void)std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", Channel(red), Channel(green),
                      Channel(blue));
  return buffer;
}

std::size_t Utf8Length(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The labels one side of the map shows: every label, the chosen ones, or
// none when they would be too small to read.
struct AxisLabels {
  std::vector<int> slots;          // leaf slots labelled, ascending
  std::vector<std::string> texts;  // the label of each, shortened
  double font = 0;
  bool leaders = false;  // chosen labels, placed off their rows with leader lines

  double Depth() const {
    std::size_t longest = 0;
    for (const auto& text : texts) longest = std::max(longest, Utf8Length(text));
    if (texts.empty()) return 0;
    return static_cast<double>(longest) * kCharWidth * font + kGap + (leaders ? kLeader : 0);
  }
};

AxisLabels ChooseAxisLabels(const std::vector<std::string>& names, const Hierarchy& tree,
                            const std::optional<LabelSelection>& chosen, double cell,
                            const ExtrasOptions& extras, const char* what, Drawing& drawing) {
  AxisLabels labels;
  const double automatic = std::min(kMaxFont, 0.8 * cell);
  if (chosen) {
    labels.slots = SlotsOfPositions(chosen->positions, tree.order);
    labels.font = extras.label_font > 0 ? extras.label_font : std::max(automatic, kChosenFont);
    labels.leaders = true;
  } else if (extras.label_font > 0 || automatic >= kMinFont) {
    for (int slot = 0; slot < tree.leaves; ++slot) labels.slots.push_back(slot);
    labels.font = extras.label_font > 0 ? extras.label_font : automatic;
  } else {
    drawing.notes.push_back(std::string(what) + " labels left out: " + std::to_string(tree.leaves) +
                            " " + what + "s are too many to label legibly");
    return labels;
  }
  std::vector<std::string> full;
  for (const int slot : labels.slots) {
    full.push_back(names[static_cast<std::size_t>(tree.order[static_cast<std::size_t>(slot)] - 1)]);
  }
  labels.texts = ShortenDistinct(full, extras.label_chars);
  return labels;
}

// Where each label's centre goes along its axis: at its row or column, or
// for chosen labels spread apart so that none overlaps another.
std::vector<PlacedLabel> PlaceAxisLabels(AxisLabels& labels, double start, double cell,
                                         double length, Drawing& drawing, const char* what) {
  std::vector<double> anchors;
  for (const int slot : labels.slots) anchors.push_back(start + (slot + 0.5) * cell);
  if (!labels.leaders) {
    std::vector<PlacedLabel> placed;
    for (const double anchor : anchors) placed.push_back({anchor, anchor, false});
    return placed;
  }
  const LabelLayout layout =
      PlaceLabels(anchors, labels.font * kLabelSpacing, start, start + length);
  if (!layout.fits) {
    labels.font = layout.spacing / kLabelSpacing;
    drawing.notes.push_back(std::string("chosen ") + what + " labels shrunk to fit: " +
                            std::to_string(labels.slots.size()) + " labels on the map's side");
  }
  return layout.labels;
}

void WriteAxisLabels(std::ostream& out, const AxisLabels& labels,
                     const std::vector<PlacedLabel>& placed, bool rows, double edge,
                     const char* id) {
  if (labels.texts.empty()) return;
  const double offset = labels.leaders ? kLeader : 0;
  if (labels.leaders) {
    out << "<g id=\"" << id
        << "-leaders\" fill=\"none\" stroke=\"#777777\" stroke-width=\"0.6\">\n";
    for (const PlacedLabel& label : placed) {
      // From the map's edge outwards, then across to where the label went.
      const double a = label.anchor;
      const double p = label.position;
      out << "<path class=\"leader\" d=\"";
      if (rows) {
        out << 'M' << Num(edge) << ' ' << Num(a) << 'L' << Num(edge - 0.3 * kLeader) << ' '
            << Num(a) << 'L' << Num(edge - kLeader + 2) << ' ' << Num(p);
      } else {
        out << 'M' << Num(a) << ' ' << Num(edge) << 'L' << Num(a) << ' '
            << Num(edge + 0.3 * kLeader) << 'L' << Num(p) << ' ' << Num(edge + kLeader - 2);
      }
      out << "\"/>\n";
    }
    out << "</g>\n";
  }
  out << "<g id=\"" << id << "\" font-size=\"" << Num(labels.font) << "\" text-anchor=\"end\">\n";
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const std::string text = XmlEscape(labels.texts[k]);
    if (rows) {
      out << "<text x=\"" << Num(edge - 3 - offset) << "\" y=\""
          << Num(placed[k].position + 0.35 * labels.font) << "\">" << text << "</text>\n";
    } else {
      const double x = placed[k].position + 0.35 * labels.font;
      const double y = edge + kGap - 3 + offset;
      out << "<text x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" transform=\"rotate(-90 " << Num(x)
          << ' ' << Num(y) << ")\">" << text << "</text>\n";
    }
  }
  out << "</g>\n";
}

// The numbers for --numbers, by matrix element, and the font that fits the
// longest of them into a cell; empty when not asked for or too small to read.
struct CellNumbers {
  std::vector<std::string> texts;
  double font = 0;
};

CellNumbers LayCellNumbers(const Table& table, const ExtrasOptions& extras, double cell_w,
                           double cell_h, Drawing& drawing) {
  CellNumbers numbers;
  if (!extras.numbers) return numbers;
  const NumberFormat format = NumberFormat::Parse(extras.number_format);
  std::size_t longest = 1;
  for (const double value : table.values) {
    numbers.texts.push_back(format.Format(value));
    longest = std::max(longest, Utf8Length(numbers.texts.back()));
  }
  numbers.font = std::min(
      {kMaxFont, 0.6 * cell_h, 0.9 * cell_w / (kCharWidth * static_cast<double>(longest))});
  if (numbers.font < kMinFont) {
    drawing.notes.push_back("numbers in cells left out: the cells are too small for them");
    numbers.texts.clear();
  }
  return numbers;
}

// Each cell's value written in it, black or white after the cell's lightness.
void WriteCellNumbers(std::ostream& out, const CellNumbers& numbers, const Table& table,
                      const Clustering& clustering, const PictureExtras& extras, double map_x,
                      double map_y, double cell_w, double cell_h) {
  if (numbers.texts.empty()) return;
  out << "<g id=\"cell-numbers\" font-size=\"" << Num(numbers.font)
      << "\" text-anchor=\"middle\">\n";
  for (int j = 0; j < table.cols; ++j) {
    const int column = clustering.cols.order[static_cast<std::size_t>(j)] - 1;
    for (int i = 0; i < table.rows; ++i) {
      const int row = clustering.rows.order[static_cast<std::size_t>(i)] - 1;
      const Rgb cell = extras.colormap.At(extras.scale.Position(table.at(row, column)));
      const double lightness = 0.2126 * cell.red + 0.7152 * cell.green + 0.0722 * cell.blue;
      const std::size_t index =
          static_cast<std::size_t>(row) + static_cast<std::size_t>(column) * table.rows;
      out << "<text x=\"" << Num(map_x + (j + 0.5) * cell_w) << "\" y=\""
          << Num(map_y + (i + 0.5) * cell_h + 0.35 * numbers.font) << "\" fill=\""
          << (lightness < 0.45 ? "#ffffff" : "#000000") << "\">" << XmlEscape(numbers.texts[index])
          << "</text>\n";
    }
  }
  out << "</g>\n";
}

// The colour bar: the map between the limits, ticks at the limits and the
// centre, and a triangle at each end where values were clipped.
void WriteColourLegend(std::ostream& out, const PictureExtras& extras, double x, double y,
                       double width) {
  const ColorMap& map = extras.colormap;
  const ColorScale& scale = extras.scale;
  const double low = scale.Position(scale.vmin);
  const double high = scale.Position(scale.vmax);
  out << "<defs><linearGradient id=\"scale\" x1=\"0\" x2=\"1\" y1=\"0\" y2=\"0\">";
  constexpr int kStops = 16;
  for (int k = 0; k <= kStops; ++k) {
    const double f = static_cast<double>(k) / kStops;
    out << "<stop offset=\"" << Num(f) << "\" stop-color=\""
        << HexColour(map.At(low + (high - low) * f)) << "\"/>";
  }
  out << "</linearGradient></defs>\n";
  constexpr double kTriangle = 8;
  const double bar_x = x + kTriangle;
  const double bar_w = width - 2 * kTriangle;
  out << "<rect x=\"" << Num(bar_x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(bar_w)
      << "\" height=\"12\" fill=\"url(#scale)\" stroke=\"#666666\" stroke-width=\"0.5\"/>\n";
  if (scale.clipped_below) {
    out << "<polygon class=\"clipped-below\" points=\"" << Num(x) << ',' << Num(y + 6) << ' '
        << Num(bar_x) << ',' << Num(y) << ' ' << Num(bar_x) << ',' << Num(y + 12) << "\" fill=\""
        << HexColour(map.At(low)) << "\"/>\n";
  }
  if (scale.clipped_above) {
    out << "<polygon class=\"clipped-above\" points=\"" << Num(bar_x + bar_w + kTriangle) << ','
        << Num(y + 6) << ' ' << Num(bar_x + bar_w) << ',' << Num(y) << ' ' << Num(bar_x + bar_w)
        << ',' << Num(y + 12) << "\" fill=\"" << HexColour(map.At(high)) << "\"/>\n";
  }
  const bool centred = scale.center && *scale.center > scale.vmin && *scale.center < scale.vmax;
  const double middle = centred ? *scale.center : scale.vmin + (scale.vmax - scale.vmin) / 2;
  const double ticks[3] = {scale.vmin, middle, scale.vmax};
  const char* anchors[3] = {"start", "middle", "end"};
  for (int k = 0; k < 3; ++k) {
    const double f = high > low ? (scale.Position(ticks[k]) - low) / (high - low) : k / 2.0;
    out << "<text x=\"" << Num(bar_x + bar_w * f) << "\" y=\"" << Num(y + 24) << "\" text-anchor=\""
        << anchors[k] << "\">" << Value(ticks[k]) << "</text>\n";
  }
}

void WriteTree(std::ostream& out, const Hierarchy& tree, const char* id, bool row_side, double x0,
               double y0, double width, double height) {
  out << "<g id=\"" << id << "\" fill=\"none\" stroke-width=\"1.2\" stroke-linecap=\"square\">\n";
  for (int t = 0; t < tree.merges(); ++t) {
    out << "<path class=\"merge\" stroke=\""
        << Colour(tree.line(t, 12), tree.line(t, 13), tree.line(t, 14)) << "\" d=\"";
    for (int segment = 0; segment < 3; ++segment) {
      for (int end = 0; end < 2; ++end) {
        const double x = tree.line(t, segment * 4 + end * 2);
        const double y = tree.line(t, segment * 4 + end * 2 + 1);
        // Rows: heights grow to the right of the heat map. Columns: heights
        // grow upwards from the top edge of the heat map.
        const double px = x0 + x * width;
        const double py = row_side ? y0 + y * height : y0 + height - y * height;
        out << (end == 0 ? "M" : "L") << Num(px) << ' ' << Num(py);
      }
    }
    out << "\"/>\n";
  }
  // The cut, dashed, at the height the dendrogram entry compares against:
  // the cut divided by the last merge height.
  const double top = tree.height.back();
  const double level = tree.cut / (top > 0 && std::isfinite(top) ? top : 1.0);
  if (level >= 0 && level <= 1) {
    const double x1 = row_side ? x0 + level * width : x0;
    const double x2 = row_side ? x1 : x0 + width;
    const double y1 = row_side ? y0 : y0 + height - level * height;
    const double y2 = row_side ? y0 + height : y1;
    out << "<path class=\"cut\" stroke=\"#888888\" stroke-dasharray=\"4 3\" d=\"M" << Num(x1) << ' '
        << Num(y1) << 'L' << Num(x2) << ' ' << Num(y2) << "\"/>\n";
  }
  out << "</g>\n";
}

}  // namespace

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
          out += (c < 0x20 && c != '\t') || c == 0x7F ? '?' : static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence of 2 to 4 bytes passes unchanged.
    std::size_t length = 0;
    unsigned int code = 0;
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
    bool valid = length > 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (bytes[i + k] & 0xC0) == 0x80;
      code = (code << 6) | (bytes[i + k] & 0x3Fu);
    }
    valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
            code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE &&
            code != 0xFFFF;
    if (valid) {
      out.append(text, i, length);
      i += length;
    } else {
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
  const CellNumbers numbers = LayCellNumbers(table, extras, cell_w, cell_h, drawing);
  const Annotations& row_tracks = drawing.extras.row_annotations;
  const Annotations& col_tracks = drawing.extras.col_annotations;
  const double row_band = TrackBandDepth(row_tracks);
  const double col_band = TrackBandDepth(col_tracks);
  const double top = kMargin + kTitleHeight + kColumnTreeHeight + kGap + col_band;
  const std::vector<PlacedLabel> row_places =
      PlaceAxisLabels(row_labels, top, cell_h, map_h, drawing, "row");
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
  const double width =
      std::max(row_tree_x + kRowTreeWidth + kMargin + (tracks ? kAnnotationLegendWidth : 0),
               2 * kMargin + kCharWidth * 14 * static_cast<double>(Utf8Length(drawing.title)));
  std::ostringstream track_legend;
  const double legend_bottom =
      WriteAnnotationLegend(track_legend, {&row_tracks, &col_tracks}, legend_column_x, tree_top);
  const double height =
      std::max(notes_y + kNoteHeight * static_cast<double>(drawing.notes.size()), legend_bottom) +
      kMargin;

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << Num(width)
      << "\" height=\"" << Num(height) << "\" viewBox=\"0 0 " << Num(width) << ' ' << Num(height)
      << "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      << "<text x=\"" << Num(kMargin) << "\" y=\"" << Num(kMargin + 16)
      << "\" font-size=\"14\" font-weight=\"bold\">" << XmlEscape(drawing.title) << "</text>\n";

  const ColorMap& colours = drawing.extras.colormap;
  const ColorScale& scale = drawing.extras.scale;
  out << "<g id=\"cells\" shape-rendering=\"crispEdges\">\n";
  for (int j = 0; j < m; ++j) {
    const int column = clustering.cols.order[static_cast<std::size_t>(j)] - 1;
    for (int i = 0; i < n; ++i) {
      const int row = clustering.rows.order[static_cast<std::size_t>(i)] - 1;
      out << "<rect x=\"" << Num(map_x + j * cell_w) << "\" y=\"" << Num(map_y + i * cell_h)
          << "\" width=\"" << Num(cell_w) << "\" height=\"" << Num(cell_h) << "\" fill=\""
          << HexColour(colours.At(scale.Position(table.at(row, column)))) << "\"/>\n";
    }
  }
  out << "</g>\n";

  WriteCellNumbers(out, numbers, table, clustering, drawing.extras, map_x, map_y, cell_w, cell_h);
  out << "<g id=\"clusters\" fill=\"none\" stroke-width=\"2\">\n";
  for (const Rectangle& r : ClusterRectangles(clustering, map_x, map_y, map_w, map_h)) {
    out << "<rect x=\"" << Num(r.x0) << "\" y=\"" << Num(r.y0) << "\" width=\"" << Num(r.x1 - r.x0)
        << "\" height=\"" << Num(r.y1 - r.y0) << "\" stroke=\"" << Colour(r.red, r.green, r.blue)
        << "\"/>\n";
  }
  out << "</g>\n";

  WriteTree(out, clustering.cols, "column-dendrogram", false, map_x, tree_top, map_w,
            kColumnTreeHeight);
  WriteTree(out, clustering.rows, "row-dendrogram", true, row_tree_x, map_y, kRowTreeWidth, map_h);

  WriteTrackBand(out, row_tracks, clustering.rows.order,
                 {true, map_y, cell_h, map_x - row_band + kTrackGap, map_h});
  WriteTrackBand(out, col_tracks, clustering.cols.order,
                 {false, map_x, cell_w, map_y - col_band + kTrackGap, map_w});
  out << track_legend.str();
  WriteAxisLabels(out, row_labels, row_places, true, map_x - row_band, "row-labels");
  WriteAxisLabels(out, col_labels, col_places, false, map_y + map_h, "column-labels");

  // The legend sits in the corner above the row dendrogram.
  const double legend_x = row_tree_x;
  const double legend_y = tree_top + 18;
  const double bar_w = kRowTreeWidth - 10;
  out << "<g id=\"legend\" font-size=\"10\">\n"
      << "<text x=\"" << Num(legend_x) << "\" y=\"" << Num(legend_y - 6) << "\">"
      << (options.scaling == Scaling::kNone
              ? "value"
              : std::string("z-score by ") + ScalingName(options.scaling))
      << "</text>\n";
  WriteColourLegend(out, drawing.extras, legend_x, legend_y, bar_w);
  out << "<text x=\"" << Num(legend_x) << "\" y=\"" << Num(legend_y + 44) << "\">"
      << XmlEscape(std::to_string(clustering.rows.clusters) + " row x " +
                   std::to_string(clustering.cols.clusters) + " column clusters")
      << "</text>\n"
      << "<text x=\"" << Num(legend_x) << "\" y=\"" << Num(legend_y + 58) << "\">"
      << XmlEscape(options.method_name + " linkage") << "</text>\n"
      << "</g>\n";

  if (!drawing.notes.empty()) {
    out << "<g id=\"notes\" font-size=\"11\" fill=\"#444444\">\n";
    for (std::size_t k = 0; k < drawing.notes.size(); ++k) {
      out << "<text x=\"" << Num(kMargin) << "\" y=\""
          << Num(notes_y + kNoteHeight * static_cast<double>(k)) << "\">"
          << XmlEscape(drawing.notes[k]) << "</text>\n";
    }
    out << "</g>\n";
  }
  out << "</svg>\n";
}

}  // namespace heatclust::cli
