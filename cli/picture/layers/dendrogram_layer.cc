// SPDX-License-Identifier: MIT
#include "cli/picture/layers/dendrogram_layer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/view/cell_colours.h"
#include "cli/view/figure_colours.h"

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
  // A point's coordinates across and along the leaf axis.
  double Across(const Point& p) const { return row_side_ ? p.x : p.y; }
  double Along(const Point& p) const { return row_side_ ? p.y : p.x; }
  Point Place(double across, double along) const {
    return row_side_ ? Point{across, along} : Point{along, across};
  }
  // Pixels (picture units) along the leaf axis.
  double Length() const { return row_side_ ? area_.height : area_.width; }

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

// One segment of a merge snapped to the pixel grid: `level` the pixel line
// it runs on, [low, high] its extent along that line.
struct Stretch {
  Rgb colour;
  bool along_leaves;  // a bar across a merge's members, else a leg
  long level;
  double low;
  double high;
};

bool Before(const Stretch& x, const Stretch& y) {
  return std::make_tuple(x.colour.red, x.colour.green, x.colour.blue, x.along_leaves, x.level,
                         x.low) < std::make_tuple(y.colour.red, y.colour.green, y.colour.blue,
                                                  y.along_leaves, y.level, y.low);
}

// A tree with more leaves than pixels along its axis: every segment is
// snapped to the pixel grid and the segments that then overlap on one
// pixel line, in one colour, are drawn as one mark. The merges below a
// pixel thus become a few strokes, and the upper tree, whose segments
// span many pixels, is drawn as it is (moved by half a pixel at most).
void AddPixelMarks(const Hierarchy& tree, const std::vector<Rgb>& colours, const TreeFrame& frame,
                   Group& group) {
  std::vector<Stretch> stretches;
  stretches.reserve(3 * static_cast<std::size_t>(tree.merges()));
  for (int t = 0; t < tree.merges(); ++t) {
    const Rgb colour = colours[static_cast<std::size_t>(t)];
    for (int segment = 0; segment < 3; ++segment) {
      const Point a = frame.FromLine(tree.line(t, segment * 4), tree.line(t, segment * 4 + 1));
      const Point b = frame.FromLine(tree.line(t, segment * 4 + 2), tree.line(t, segment * 4 + 3));
      const bool bar =
          std::fabs(frame.Across(a) - frame.Across(b)) < std::fabs(frame.Along(a) - frame.Along(b));
      const double level = bar ? frame.Across(a) : frame.Along(a);
      const double from = bar ? frame.Along(a) : frame.Across(a);
      const double to = bar ? frame.Along(b) : frame.Across(b);
      if (!std::isfinite(level) || !std::isfinite(from) || !std::isfinite(to)) continue;
      stretches.push_back(
          Stretch{colour, bar, std::lround(level), std::min(from, to), std::max(from, to)});
    }
  }
  std::sort(stretches.begin(), stretches.end(), Before);
  Path* marks = nullptr;
  for (std::size_t k = 0; k < stretches.size();) {
    Stretch run = stretches[k];
    for (++k; k < stretches.size(); ++k) {
      const Stretch& next = stretches[k];
      const bool same_line = next.colour == run.colour && next.along_leaves == run.along_leaves &&
                             next.level == run.level;
      if (!same_line || next.low > run.high + 1.0) break;  // a gap of a pixel or more
      run.high = std::max(run.high, next.high);
    }
    if (marks == nullptr || !(marks->stroke == run.colour)) {
      Path path;
      path.kind = "merges";
      path.stroke_width = 1.2;
      path.square_caps = true;
      path.stroke = run.colour;
      group.items.emplace_back(std::move(path));
      marks = &std::get<Path>(group.items.back());
    }
    const double level = static_cast<double>(run.level);
    marks->from.push_back(run.along_leaves ? frame.Place(level, run.low)
                                           : frame.Place(run.low, level));
    marks->to.push_back(run.along_leaves ? frame.Place(level, run.high)
                                         : frame.Place(run.high, level));
  }
}

}  // namespace

Group DendrogramLayer(const Hierarchy& tree, const std::vector<Rgb>& colours, std::string id,
                      bool row_side, const Region& area) {
  Group group{std::move(id), {}, false};
  const double reach = Reach(tree, row_side);
  const TreeFrame frame(area, row_side, reach);
  if (tree.leaves > frame.Length()) AddPixelMarks(tree, colours, frame, group);
  for (int t = 0; t < tree.merges() && tree.leaves <= frame.Length(); ++t) {
    Path merge;
    merge.kind = "merge";
    merge.stroke_width = 1.2;
    merge.square_caps = true;
    merge.stroke = colours[static_cast<std::size_t>(t)];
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
