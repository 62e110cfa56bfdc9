// SPDX-License-Identifier: MIT
// The picture of a clustered heat map as a list of groups of simple items,
// in picture units (CSS pixels, 96 to the inch). The layout builds it once;
// every backend (SVG, PNG, PDF) draws the same items, so the formats never
// disagree.
#ifndef HEATCLUST_CLI_PICTURE_PICTURE_H_
#define HEATCLUST_CLI_PICTURE_PICTURE_H_

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/view/colors/rgb.h"

namespace heatclust::cli {

struct Point {
  double x = 0, y = 0;
};

// An axis-aligned rectangle, filled, outlined, or both.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  bool filled = true;
  Rgb fill;
  double stroke_width = 0;  // 0: no outline
  Rgb stroke;
};

// Straight segments sharing one stroke; a dendrogram merge is three.
struct Path {
  std::string kind;  // the SVG class: "merge", "cut", ...
  std::vector<Point> from, to;
  Rgb stroke;
  double stroke_width = 1;
  bool dashed = false;
  bool square_caps = false;
};

enum class Anchor { kStart, kMiddle, kEnd };

// One line of text, already cut to length and valid UTF-8. (x, y) is the
// anchor point on the baseline; the text is turned `angle` degrees
// counter-clockwise about that point (90 reads upwards).
struct Text {
  double x = 0, y = 0;
  std::string text;
  double size = 10;
  Anchor anchor = Anchor::kStart;
  bool bold = false;
  double angle = 0;
  Rgb colour;
};

// Pixels drawn without smoothing over a rectangle: the cell image.
struct Raster {
  double x = 0, y = 0, width = 0, height = 0;
  int columns = 0, rows = 0;
  std::vector<Rgb> pixels;  // row by row from the top
};

// A colour ramp across a rectangle, left to right, outlined.
struct Ramp {
  double x = 0, y = 0, width = 0, height = 0;
  std::vector<Rgb> stops;  // evenly spaced
  Rgb outline;
};

using Item = std::variant<Box, Path, Text, Raster, Ramp>;

// Items drawn in order; `id` names the group in the SVG.
struct Group {
  std::string id;
  std::vector<Item> items;
  bool crisp_edges = false;  // no antialiasing: abutting cells show no seams
};

struct Picture {
  double width = 0, height = 0;
  Rgb background{255, 255, 255};
  std::vector<Group> groups;  // drawn in order

  Group& Add(std::string id) {
    groups.push_back(Group{std::move(id), {}, false});
    return groups.back();
  }
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_PICTURE_H_
