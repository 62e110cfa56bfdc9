// SPDX-License-Identifier: MIT
#include "cli/picture/layers/gap_shift.h"

#include <type_traits>
#include <variant>

namespace heatclust::cli {
namespace {

struct Shift {
  const GapAxis& columns;
  const GapAxis& rows;

  template <typename Rectangle>
  void Span(Rectangle& r) const {
    const double x1 = columns.Map(r.x + r.width, false);
    const double y1 = rows.Map(r.y + r.height, false);
    r.x = columns.Map(r.x, true);
    r.y = rows.Map(r.y, true);
    r.width = x1 - r.x;
    r.height = y1 - r.y;
  }

  void operator()(Box& box) const { Span(box); }
  void operator()(Raster& raster) const { Span(raster); }
  void operator()(Ramp&) const {}  // a legend's, never the map's
  void operator()(Text& text) const {
    text.x = columns.Map(text.x, true);
    text.y = rows.Map(text.y, true);
  }
  void operator()(Path& path) const {
    for (auto* points : {&path.from, &path.to}) {
      for (Point& p : *points) p = {columns.Map(p.x, true), rows.Map(p.y, true)};
    }
  }
};

}  // namespace

void ShiftForGaps(Picture& picture, const GapAxis& columns, const GapAxis& rows,
                  const std::set<std::string>& fixed) {
  const Shift shift{columns, rows};
  for (Group& group : picture.groups) {
    if (fixed.count(group.id) > 0) continue;
    for (Item& item : group.items) std::visit(shift, item);
  }
}

}  // namespace heatclust::cli
