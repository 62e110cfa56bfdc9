#include "cli/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>

#include "cli/missing_colour.h"

namespace heatclust::cli {
namespace {

constexpr double kMargin = 12;
constexpr double kTitleHeight = 30;
constexpr double kColumnTreeHeight = 110;
constexpr double kRowTreeWidth = 140;
constexpr double kGap = 6;
constexpr double kMaxFont = 12;
constexpr double kMinFont = 6;      // smaller labels are not drawn
constexpr double kCharWidth = 0.6;  // average glyph width, in font sizes
constexpr std::size_t kMaxLabelChars = 32;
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

// Blue through white to red, for t from -1 to 1.
std::string Diverging(double t) {
  if (!(t > -1)) t = -1;
  if (t > 1) t = 1;
  const double white[3] = {0.97, 0.97, 0.97};
  const double red[3] = {0.70, 0.09, 0.17};
  const double blue[3] = {0.13, 0.40, 0.67};
  const double* end = t >= 0 ? red : blue;
  const double f = std::fabs(t);
  return Colour(white[0] + (end[0] - white[0]) * f, white[1] + (end[1] - white[1]) * f,
                white[2] + (end[2] - white[2]) * f);
}

std::size_t Utf8Length(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string Shorten(const std::string& label) {
  if (Utf8Length(label) <= kMaxLabelChars) return label;
  std::string cut;
  std::size_t chars = 0;
  for (const char c : label) {
    const bool starts_char = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (starts_char && ++chars > kMaxLabelChars - 1) break;
    cut += c;
  }
  return cut + "\xE2\x80\xA6";  // an ellipsis
}

double LongestLabel(const std::vector<std::string>& labels) {
  std::size_t longest = 1;
  for (const auto& label : labels) longest = std::max(longest, Utf8Length(Shorten(label)));
  return static_cast<double>(longest);
}

// The centre and half-width of the colour scale: symmetric about 0 for
// z-scores, about the middle of the range otherwise.
void ColourScale(const Table& table, Scaling scaling, double& centre, double& half) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const double value : table.values) {
    if (std::isnan(value)) continue;  // a missing cell
    low = std::min(low, value);
    high = std::max(high, value);
  }
  if (scaling == Scaling::kNone) {
    centre = low + (high - low) / 2;
    half = (high - low) / 2;
  } else {
    centre = 0;
    half = std::max(std::fabs(low), std::fabs(high));
  }
  if (!(half > 0) || !std::isfinite(half)) half = 1;
}

std::string CellColour(double value, double centre, double half) {
  return std::isnan(value) ? std::string(kMissingColourHex) : Diverging((value - centre) / half);
}

void WriteTree(std::ostream& out, const Hierarchy& tree, const char* id, bool row_side, double x0,
               double y0, double width, double height) {
  if (!tree.has_tree()) return;  // a dimension kept in input order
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

  const double row_font = std::min(kMaxFont, 0.8 * cell_h);
  const double col_font = std::min(kMaxFont, 0.8 * cell_w);
  const bool row_labels = row_font >= kMinFont;
  const bool col_labels = col_font >= kMinFont;
  if (!row_labels) {
    drawing.notes.push_back("row labels left out: " + std::to_string(n) +
                            " rows are too many to label legibly");
  }
  if (!col_labels) {
    drawing.notes.push_back("column labels left out: " + std::to_string(m) +
                            " columns are too many to label legibly");
  }
  const double row_label_w =
      row_labels ? LongestLabel(table.row_names) * kCharWidth * row_font + kGap : 0;
  const double col_label_h =
      col_labels ? LongestLabel(table.col_names) * kCharWidth * col_font + kGap : 0;

  const double map_x = kMargin + row_label_w;
  const double tree_top = kMargin + kTitleHeight;
  const double map_y = tree_top + kColumnTreeHeight + kGap;
  const double row_tree_x = map_x + map_w + kGap;
  const double labels_y = map_y + map_h + kGap;
  const double notes_y = labels_y + col_label_h + kNoteHeight;
  const double width =
      std::max(row_tree_x + kRowTreeWidth + kMargin,
               2 * kMargin + kCharWidth * 14 * static_cast<double>(Utf8Length(drawing.title)));
  const double height = notes_y + kNoteHeight * static_cast<double>(drawing.notes.size()) + kMargin;

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << Num(width)
      << "\" height=\"" << Num(height) << "\" viewBox=\"0 0 " << Num(width) << ' ' << Num(height)
      << "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      << "<text x=\"" << Num(kMargin) << "\" y=\"" << Num(kMargin + 16)
      << "\" font-size=\"14\" font-weight=\"bold\">" << XmlEscape(drawing.title) << "</text>\n";

  double centre = 0;
  double half = 1;
  ColourScale(table, options.scaling, centre, half);
  out << "<g id=\"cells\" shape-rendering=\"crispEdges\">\n";
  for (int j = 0; j < m; ++j) {
    const int column = clustering.cols.order[static_cast<std::size_t>(j)] - 1;
    for (int i = 0; i < n; ++i) {
      const int row = clustering.rows.order[static_cast<std::size_t>(i)] - 1;
      out << "<rect x=\"" << Num(map_x + j * cell_w) << "\" y=\"" << Num(map_y + i * cell_h)
          << "\" width=\"" << Num(cell_w) << "\" height=\"" << Num(cell_h) << "\" fill=\""
          << CellColour(table.at(row, column), centre, half) << "\"/>\n";
    }
  }
  out << "</g>\n";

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

  if (row_labels) {
    out << "<g id=\"row-labels\" font-size=\"" << Num(row_font) << "\" text-anchor=\"end\">\n";
    for (int i = 0; i < n; ++i) {
      const auto row =
          static_cast<std::size_t>(clustering.rows.order[static_cast<std::size_t>(i)] - 1);
      out << "<text x=\"" << Num(map_x - 3) << "\" y=\""
          << Num(map_y + (i + 0.5) * cell_h + 0.35 * row_font) << "\">"
          << XmlEscape(Shorten(table.row_names[row])) << "</text>\n";
    }
    out << "</g>\n";
  }
  if (col_labels) {
    out << "<g id=\"column-labels\" font-size=\"" << Num(col_font) << "\" text-anchor=\"end\">\n";
    for (int j = 0; j < m; ++j) {
      const auto column =
          static_cast<std::size_t>(clustering.cols.order[static_cast<std::size_t>(j)] - 1);
      const double x = map_x + (j + 0.5) * cell_w + 0.35 * col_font;
      const double y = labels_y - 3;
      out << "<text x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" transform=\"rotate(-90 " << Num(x)
          << ' ' << Num(y) << ")\">" << XmlEscape(Shorten(table.col_names[column])) << "</text>\n";
    }
    out << "</g>\n";
  }

  // The legend sits in the corner above the row dendrogram.
  const double legend_x = row_tree_x;
  const double legend_y = tree_top + 18;
  const double bar_w = kRowTreeWidth - 10;
  out << "<g id=\"legend\" font-size=\"10\">\n"
      << "<defs><linearGradient id=\"scale\" x1=\"0\" x2=\"1\" y1=\"0\" y2=\"0\">"
      << "<stop offset=\"0\" stop-color=\"" << Diverging(-1) << "\"/>"
      << "<stop offset=\"0.5\" stop-color=\"" << Diverging(0) << "\"/>"
      << "<stop offset=\"1\" stop-color=\"" << Diverging(1) << "\"/>"
      << "</linearGradient></defs>\n"
      << "<text x=\"" << Num(legend_x) << "\" y=\"" << Num(legend_y - 6) << "\">"
      << (options.scaling == Scaling::kNone
              ? "value"
              : std::string("z-score by ") + ScalingName(options.scaling))
      << "</text>\n"
      << "<rect x=\"" << Num(legend_x) << "\" y=\"" << Num(legend_y) << "\" width=\"" << Num(bar_w)
      << "\" height=\"12\" fill=\"url(#scale)\" stroke=\"#666666\""
      << " stroke-width=\"0.5\"/>\n";
  const double ticks[3] = {centre - half, centre, centre + half};
  const char* anchors[3] = {"start", "middle", "end"};
  for (int k = 0; k < 3; ++k) {
    out << "<text x=\"" << Num(legend_x + bar_w * k / 2) << "\" y=\"" << Num(legend_y + 24)
        << "\" text-anchor=\"" << anchors[k] << "\">" << Value(ticks[k]) << "</text>\n";
  }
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
