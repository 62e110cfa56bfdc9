// SPDX-License-Identifier: MIT
#include "cli/picture/backends/cairo_backend.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "cli/picture/backends/cairo_image.h"
#include "cli/picture/picture_options.h"
#include "cli/view/text.h"

namespace heatclust::cli {
namespace {

// Picture units run 96 to the inch and PDF points 72, so the factor is 0.75: a picture 960 units
// wide gets a page of 720 points, or 10 inches.
constexpr double kPointsPerUnit = 72.0 / 96.0;

struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

void SetColour(cairo_t* cr, const Rgb& c) {
  cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

// Visitor for std::visit with one call operator for each kind of item. The context is borrowed and
// must outlive the painter; the single pango layout is owned and reused for every text, so each
// text has to set its font and string afresh. Colour, line width and dashes stay set in the
// context between items, so each operator sets what it depends on.
class CairoPainter {
 public:
  explicit CairoPainter(cairo_t* cr) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {
    // Unhinted metrics, as the layout measured them.
    cairo_font_options_t* options = cairo_font_options_create();
    // With metric hinting on, glyph advances are rounded to whole pixels and a label's width would
    // no longer scale evenly with the resolution.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
    cairo_font_options_destroy(options);
    // The layout does not notice by itself that its context's font options have changed.
    pango_layout_context_changed(layout_);
  }
  ~CairoPainter() { g_object_unref(layout_); }
  // A copy would release the same layout a second time in its destructor.
  CairoPainter(const CairoPainter&) = delete;
  CairoPainter& operator=(const CairoPainter&) = delete;

  void operator()(const Box& box) {
    cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
    if (box.filled) {
      SetColour(cr_, box.fill);
      if (box.stroke_width > 0) {
        // A plain fill consumes the path, and the stroke below still needs it.
        cairo_fill_preserve(cr_);
      } else {
        cairo_fill(cr_);
      }
    }
    if (box.stroke_width > 0) {
      SetColour(cr_, box.stroke);
      cairo_set_line_width(cr_, box.stroke_width);
      cairo_stroke(cr_);
    }
    // A box with neither fill nor stroke leaves its rectangle in the path, where the next item's
    // fill or stroke would draw it.
    cairo_new_path(cr_);
  }

  void operator()(const Path& path) {
    // from[k] and to[k] are the two ends of one segment, so `to` needs at least as many points as
    // `from`. The segments stay unconnected and are stroked together once.
    for (std::size_t k = 0; k < path.from.size(); ++k) {
      cairo_move_to(cr_, path.from[k].x, path.from[k].y);
      cairo_line_to(cr_, path.to[k].x, path.to[k].y);
    }
    const double dashes[2] = {4, 3};
    // A dash count of 0 means a solid line, whatever the array holds.
    cairo_set_dash(cr_, dashes, path.dashed ? 2 : 0, 0);
    cairo_set_line_cap(cr_, path.square_caps ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr_, path.stroke_width);
    SetColour(cr_, path.stroke);
    cairo_stroke(cr_);
    // Box and Ramp do not set dashes, so a dashed path must not leave them on. The line cap may
    // stay, since those two stroke closed rectangles, which have no ends.
    cairo_set_dash(cr_, dashes, 0, 0);
  }

  void operator()(const Text& text) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kFontFamily);
    // An absolute size is in the context's own units, not in points, and pango counts in fractions
    // of 1/PANGO_SCALE.
    pango_font_description_set_absolute_size(font, text.size * PANGO_SCALE);
    pango_font_description_set_weight(font, text.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // The layout takes its own copy of the description, so ours can be freed at once.
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout_, text.text.data(), static_cast<int>(text.text.size()));
    int width = 0;
    int height = 0;
    pango_layout_get_size(layout_, &width, &height);
    const double w = static_cast<double>(width) / PANGO_SCALE;
    // How far the text starts left of its anchor: at a measured width of 40, 0 for the start, 20
    // for the middle and 40 for the end.
    const double shift = text.anchor == Anchor::kStart    ? 0
                         : text.anchor == Anchor::kMiddle ? w / 2
                                                          : w;
    cairo_save(cr_);
    // The origin moves to the anchor before the rotation, so that the text turns about that point.
    cairo_translate(cr_, text.x, text.y);
    // Cairo's y axis points down and its positive angles turn clockwise; the minus sign makes a
    // positive text.angle turn counter-clockwise.
    if (text.angle != 0) cairo_rotate(cr_, -text.angle * M_PI / 180);
    // Pango draws from the layout's top left corner, so the start is raised by the baseline's
    // depth to put the baseline itself on text.y.
    cairo_move_to(cr_, -shift,
                  -static_cast<double>(pango_layout_get_baseline(layout_)) / PANGO_SCALE);
    SetColour(cr_, text.colour);
    // Has to follow the rotation, since it fits the layout to the context's present
    // transformation.
    pango_cairo_update_layout(cr_, layout_);
    pango_cairo_show_layout(cr_, layout_);
    cairo_restore(cr_);
  }

  void operator()(const Raster& raster) {
    const Surface image = RasterSurface(raster);
    cairo_save(cr_);
    cairo_translate(cr_, raster.x, raster.y);
    // Makes one image pixel as large as one cell: 200 columns over a width of 600 give 3 units
    // each. The rectangle below is therefore measured in columns and rows.
    cairo_scale(cr_, raster.width / raster.columns, raster.height / raster.rows);
    cairo_set_source_surface(cr_, image.get(), 0, 0);
    // The filter belongs to the source pattern, so it can be set only once the surface is the
    // source. Cairo's default filter would blend neighbouring cells.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr_, 0, 0, raster.columns, raster.rows);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }

  void operator()(const Ramp& ramp) {
    // Both ends have y = 0, so the colour changes along x only.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(ramp.x, 0, ramp.x + ramp.width, 0);
    for (std::size_t k = 0; k < ramp.stops.size(); ++k) {
      const Rgb& c = ramp.stops[k];
      // Five stops fall at 0, 0.25, 0.5, 0.75 and 1; a single stop is put at 0, which avoids
      // dividing 0 by 0.
      const double offset = ramp.stops.size() > 1 ? static_cast<double>(k) /
                                                        static_cast<double>(ramp.stops.size() - 1)
                                                  : 0;
      cairo_pattern_add_color_stop_rgb(gradient, offset, c.red / 255.0, c.green / 255.0,
                                       c.blue / 255.0);
    }
    cairo_rectangle(cr_, ramp.x, ramp.y, ramp.width, ramp.height);
    cairo_set_source(cr_, gradient);
    cairo_fill_preserve(cr_);
    // The context holds its own reference to the gradient, so only ours ends here.
    cairo_pattern_destroy(gradient);
    SetColour(cr_, ramp.outline);
    cairo_set_line_width(cr_, 0.5);
    cairo_stroke(cr_);
  }

 private:
  cairo_t* cr_;
  PangoLayout* layout_;
};

void Draw(cairo_t* cr, const Picture& picture) {
  SetColour(cr, picture.background);
  cairo_paint(cr);
  CairoPainter painter(cr);
  for (const Group& group : picture.groups) {
    // Set for every group, so that one group's crisp edges do not carry over to the next.
    cairo_set_antialias(cr, group.crisp_edges ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    for (const Item& item : group.items) std::visit(painter, item);
  }
  // A cairo context keeps its first error and ignores later drawing, so one check after all the
  // items is enough.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot draw the picture: ") +
                             cairo_status_to_string(cairo_status(cr)));
  }
}

}  // namespace

// The small subtraction keeps rounding noise from adding a pixel: 150.0000000001 gives 150, while
// 150.2 still gives 151.
int PngPixels(double extent, double dpi) {
  return static_cast<int>(std::ceil(extent * dpi / kDefaultDpi - 1e-9));
}

void WritePng(std::ostream& out, const Picture& picture, double dpi) {
  const Surface surface(cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, PngPixels(picture.width, dpi), PngPixels(picture.height, dpi)));
  CheckSurface(surface.get(), "cannot make the PNG image");
  {
    const Context cr(cairo_create(surface.get()));
    // Items are drawn in picture units; at twice the default resolution each unit covers two
    // pixels.
    cairo_scale(cr.get(), dpi / kDefaultDpi, dpi / kDefaultDpi);
    Draw(cr.get(), picture);
  }
  const cairo_status_t status =
      cairo_surface_write_to_png_stream(surface.get(), WriteToStream, &out);
  // A failed write to `out` also arrives here, as the status that WriteToStream returned.
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot write the PNG: ") +
                             cairo_status_to_string(status));
  }
}

void WritePdf(std::ostream& out, const Picture& picture) {
  // Cairo may write to `out` at any time until the surface is finished, so the stream must stay
  // alive until then.
  const Surface surface(cairo_pdf_surface_create_for_stream(
      WriteToStream, &out, picture.width * kPointsPerUnit, picture.height * kPointsPerUnit));
  CheckSurface(surface.get(), "cannot make the PDF");
  {
    const Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), kPointsPerUnit, kPointsPerUnit);
    Draw(cr.get(), picture);
  }
  // Finishing writes what remains of the document. Left to the surface's destructor, a failure at
  // this point could not be reported, so the check has to come after this call.
  cairo_surface_finish(surface.get());
  CheckSurface(surface.get(), "cannot write the PDF");
}

}  // namespace heatclust::cli
