// SPDX-License-Identifier: MIT
#include "cli/picture/internal/dendrogram_layer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cli/picture/figure_colours.h"
#include "cli/picture/internal/colour_scale.h"

namespace heatclust::cli {
namespace {

// Unit coordinates of one dendrogram side: `height` from 0 to 1 and
// `along` the leaf axis from 0 to 1.
class TreeFrame {
 public:
  TreeFrame(const Region& area, bool row_side, double reach)
      : area_(area), row_side_(row_side), reach_(reach) {}

  Point At(double height, double along) const {
    const double h = height / reach_;
    if (row_side_) return {area_.x + h * area_.width, area_.y + along * area_.height};
    return {area_.x + along * area_.width, area_.y + area_.height - h * area_.height};
  }
  // The line matrix's point (x, y): heights are x for rows, y for columns.
  Point FromLine(double x, double y) const { return row_side_ ? At(x, y) : At(y, x); }

 private:
  Region area_;
  bool row_side_;
  double reach_;
};

// The highest point of the tree in the entry's units (1: the last merge).
double Reach(const Hierarchy& tree, bool row_side) {
  double reach = 1;
  const int height_column = row_side ? 0 : 1;
  for (int t = 0; t < tree.merges(); ++t) {
    for (int point = 0; point < 6; ++point) {
      const double h = tree.line(t, point * 2 + height_column);
      if (std::isfinite(h)) reach = std::max(reach, h);
    }
  }
  return reach;
}

}  // namespace

Group DendrogramLayer(const Hierarchy& tree, std::string id, bool row_side, const Region& area) {
  Group group{std::move(id), {}, false};
  const double reach = Reach(tree, row_side);
  const TreeFrame frame(area, row_side, reach);
  for (int t = 0; t < tree.merges(); ++t) {
    Path merge;
    merge.kind = "merge";
    merge.stroke_width = 1.2;
    merge.square_caps = true;
    merge.stroke = FromUnit(tree.line(t, 12), tree.line(t, 13), tree.line(t, 14));
    for (int segment = 0; segment < 3; ++segment) {
      merge.from.push_back(
          frame.FromLine(tree.line(t, segment * 4), tree.line(t, segment * 4 + 1)));
      merge.to.push_back(
          frame.FromLine(tree.line(t, segment * 4 + 2), tree.line(t, segment * 4 + 3)));
    }
    group.items.emplace_back(std::move(merge));
  }
  // The cut, at the height the dendrogram entry compares against: the cut
  // divided by the last merge height.
  const double top = tree.height.back();
  const double level = tree.cut / (top > 0 && std::isfinite(top) ? top : 1.0);
  if (level >= 0 && level <= reach) {
    Path cut;
    cut.kind = "cut";
    cut.stroke = kCutLine;
    cut.dashed = true;
    cut.from.push_back(frame.At(level, 0));
    cut.to.push_back(frame.At(level, 1));
    group.items.emplace_back(std::move(cut));
  }
  return group;
}

}  // namespace heatclust::cli
