// SPDX-License-Identifier: MIT
#include "cli/picture/backends/svg_backend.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cli/picture/backends/cairo_image.h"
#include "cli/view/text.h"

namespace heatclust::cli {
namespace {

// Two decimals: a hundredth of a pixel is finer than any renderer shows.
std::string Num(double value) {
  char buffer[32];
  (void)std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

std::string Hex(const Rgb& c) {
  // Exactly '#', six digits and the terminating null: 255, 128, 0 becomes #ff8000.
  char buffer[8];
  (void)std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.red, c.green, c.blue);
  return buffer;
}

// The raster with each pixel repeated `across` x `down` times.
Raster Enlarged(const Raster& raster, int across, int down) {
  // The copy keeps the raster's position and its size in picture units; only the pixel grid gets
  // finer.
  Raster big = raster;
  big.columns = raster.columns * across;
  big.rows = raster.rows * down;
  big.pixels.clear();
  big.pixels.reserve(static_cast<std::size_t>(big.columns) * static_cast<std::size_t>(big.rows));
  for (int y = 0; y < big.rows; ++y) {
    // Integer division picks the source row: with `down` at 3, rows 0 to 2 read row 0 and row 3
    // reads row 1. Columns work alike.
    const Rgb* row =
        &raster
             .pixels[static_cast<std::size_t>(y / down) * static_cast<std::size_t>(raster.columns)];
    for (int x = 0; x < big.columns; ++x) big.pixels.push_back(row[x / across]);
  }
  return big;
}

// How many times a pixel can repeat along a side without exceeding one
// image pixel per picture unit.
int Repeats(double extent, int pixels) {
  // An extent of 100 over 30 pixels gives 3 repeats. Over 250 pixels it would give 0, so 1 is the
  // least and the image is never reduced. `pixels` must be above 0.
  return std::max(1, static_cast<int>(std::floor(extent / pixels)));
}

// Visitor for std::visit that writes each item to the stream as finished markup, in the order of
// the calls. Later elements cover earlier ones in SVG, so that order is also the stacking order.
class SvgWriter {
 public:
  explicit SvgWriter(std::ostream& out) : out_(out) {}

  void operator()(const Box& box) {
    out_ << "<rect x=\"" << Num(box.x) << "\" y=\"" << Num(box.y) << "\" width=\"" << Num(box.width)
         << "\" height=\"" << Num(box.height) << "\" fill=\""
         << (box.filled ? Hex(box.fill) : std::string("none")) << '"';
    // Without these attributes SVG draws no outline.
    if (box.stroke_width > 0) {
      out_ << " stroke=\"" << Hex(box.stroke) << "\" stroke-width=\"" << Num(box.stroke_width)
           << '"';
    }
    out_ << "/>\n";
  }

  void operator()(const Path& path) {
    out_ << "<path class=\"" << path.kind << "\" fill=\"none\" stroke=\"" << Hex(path.stroke)
         << "\" stroke-width=\"" << Num(path.stroke_width) << '"';
    if (path.square_caps) out_ << " stroke-linecap=\"square\"";
    if (path.dashed) out_ << " stroke-dasharray=\"4 3\"";
    out_ << " d=\"";
    // Each pair becomes its own move and line, so the segments stay unconnected within one
    // element: (1, 2) to (3, 4) is written M1.00 2.00L3.00 4.00.
    for (std::size_t k = 0; k < path.from.size(); ++k) {
      out_ << 'M' << Num(path.from[k].x) << ' ' << Num(path.from[k].y) << 'L' << Num(path.to[k].x)
           << ' ' << Num(path.to[k].y);
    }
    out_ << "\"/>\n";
  }

  void operator()(const Text& text) {
    // Indexed by the value of Anchor, so the names must stay in the order of its enumerators.
    static const char* const kAnchors[] = {"start", "middle", "end"};
    out_ << "<text x=\"" << Num(text.x) << "\" y=\"" << Num(text.y) << "\" font-size=\""
         << Num(text.size) << '"';
    if (text.anchor != Anchor::kStart) {
      out_ << " text-anchor=\"" << kAnchors[static_cast<int>(text.anchor)] << '"';
    }
    if (text.bold) out_ << " font-weight=\"bold\"";
    // A colour equal to Rgb{} is left to SVG's default fill, which is black.
    if (!(text.colour == Rgb{})) out_ << " fill=\"" << Hex(text.colour) << '"';
    // SVG's positive angles turn clockwise, hence the minus sign, as in the cairo painter. The
    // text's own position is given as the centre, or it would swing about the picture's origin.
    if (text.angle != 0) {
      out_ << " transform=\"rotate(" << Num(-text.angle) << ' ' << Num(text.x) << ' ' << Num(text.y)
           << ")\"";
    }
    out_ << '>' << XmlEscape(text.text) << "</text>\n";
  }

  // optimizeSpeed is SVG 1.1's name for unsmoothed scaling, pixelated
  // the CSS one; a renderer keeps the last it knows. Some renderers (librsvg)
  // smooth whatever the attribute says, so large cells are stored as
  // repeated pixels: smoothing then only blurs a pixel at each cell's edge.
  void operator()(const Raster& raster) {
    // A raster 600 units wide with 200 columns is stored with each pixel three times across. The
    // two sides are worked out separately, since cells need not be square.
    const std::string png = EncodePng(Enlarged(raster, Repeats(raster.width, raster.columns),
                                               Repeats(raster.height, raster.rows)));
    // GLib allocates the string, so g_free must release it; the pointer does so even if writing to
    // the stream throws.
    const std::unique_ptr<gchar, decltype(&g_free)> base64(
        g_base64_encode(reinterpret_cast<const guchar*>(png.data()), png.size()), g_free);
    // The aspect ratio is not preserved because the image has to fill the given width and height
    // exactly. The xlink prefix relies on the namespace that WriteSvg declares on the root
    // element.
    out_ << "<image x=\"" << Num(raster.x) << "\" y=\"" << Num(raster.y) << "\" width=\""
         << Num(raster.width) << "\" height=\"" << Num(raster.height)
         << "\" preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\""
         << " style=\"image-rendering:optimizeSpeed;image-rendering:pixelated\""
         << " xlink:href=\"data:image/png;base64," << base64.get() << "\"/>\n";
  }

  void operator()(const Ramp& ramp) {
    // The rectangle finds its gradient by id across the whole document, so each ramp needs a new
    // one: ramp1, ramp2 and so on.
    const std::string id = "ramp" + std::to_string(++ramps_);
    // These coordinates are fractions of the filled rectangle, so 0 to 1 spans the ramp at any
    // width.
    out_ << "<defs><linearGradient id=\"" << id << "\" x1=\"0\" x2=\"1\" y1=\"0\" y2=\"0\">";
    for (std::size_t k = 0; k < ramp.stops.size(); ++k) {
      // The same spacing as in the cairo painter, with a single stop at 0; Num then rounds the
      // offset to hundredths.
      const double offset = ramp.stops.size() > 1 ? static_cast<double>(k) /
                                                        static_cast<double>(ramp.stops.size() - 1)
                                                  : 0;
      out_ << "<stop offset=\"" << Num(offset) << "\" stop-color=\"" << Hex(ramp.stops[k])
           << "\"/>";
    }
    out_ << "</linearGradient></defs>\n<rect x=\"" << Num(ramp.x) << "\" y=\"" << Num(ramp.y)
         << "\" width=\"" << Num(ramp.width) << "\" height=\"" << Num(ramp.height)
         << "\" fill=\"url(#" << id << ")\" stroke=\"" << Hex(ramp.outline)
         << "\" stroke-width=\"0.5\"/>\n";
  }

 private:
  // Borrowed: the stream must outlive the writer.
  std::ostream& out_;
  int ramps_ = 0;
};

}  // namespace

std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Going byte by byte is sound for UTF-8, as no byte of a multi-byte character equals an ASCII
  // one. Each input byte is replaced once, so the ampersands added here are not escaped again,
  // while an input of &lt; becomes &amp;lt;.
  for (const char c : text) {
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
        out += c;
    }
  }
  return out;
}

// The viewBox repeats the width and height, so one picture unit is one SVG pixel. The font family
// on the root is inherited by every text, and the background rectangle comes first so that it lies
// beneath the groups.
void WriteSvg(std::ostream& out, const Picture& picture) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
      << " version=\"1.1\" width=\"" << Num(picture.width) << "\" height=\"" << Num(picture.height)
      << "\" viewBox=\"0 0 " << Num(picture.width) << ' ' << Num(picture.height)
      << "\" font-family=\"" << kFontFamily << ", Arial, Helvetica, sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"" << Hex(picture.background) << "\"/>\n";
  // One writer serves all groups, because its ramp counter must not start again within a document.
  SvgWriter writer(out);
  for (const Group& group : picture.groups) {
    out << "<g id=\"" << XmlEscape(group.id) << '"';
    if (group.crisp_edges) out << " shape-rendering=\"crispEdges\"";
    out << ">\n";
    for (const Item& item : group.items) std::visit(writer, item);
    out << "</g>\n";
  }
  out << "</svg>\n";
}

}  // namespace heatclust::cli
