// SPDX-License-Identifier: MIT
#include "cli/picture/layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/base/asked.h"
#include "cli/base/input_error.h"
#include "cli/picture/layers/annotation_layers.h"
#include "cli/picture/layers/cell_image.h"
#include "cli/picture/layers/cell_numbers.h"
#include "cli/picture/layers/chosen_labels.h"
#include "cli/picture/layers/dendrogram_layer.h"
#include "cli/picture/layers/gap_shift.h"
#include "cli/picture/layers/geometry.h"
#include "cli/view/cell_colours.h"
#include "cli/view/colour_legend.h"
#include "cli/view/figure_colours.h"
#include "cli/view/text.h"

namespace heatclust::cli {
namespace {

// Turns a heat map view and the picture options into a finished Picture of named groups of boxes,
// images, paths and text. LayOut drives the rest: it collects the annotation drawings, fits the
// geometry around them, then adds the map's cells, cluster outlines, trees, labels, legend and
// side bars at their ungapped places. ShiftForGaps then moves those layers apart, and the notes
// are written last, when every layer has had its chance to add one. The Geometry is shared by
// nearly all the helpers, and the growing list of notes ties the fit to the final height.
constexpr Rgb kNoteGrey{0x44, 0x44, 0x44};
constexpr double kPi = 3.14159265358979323846;

// `k` must not be negative: -1 would wrap round to a huge index.
std::size_t Slot(int k) { return static_cast<std::size_t>(k); }

// Fill and stroke keep Box's defaults, so callers set them on the result.
Box BoxAt(double x, double y, double width, double height) {
  Box box;
  box.x = x;
  box.y = y;
  box.width = width;
  box.height = height;
  return box;
}

bool CellsAsImage(const Table& table, CellMode mode) {
  if (mode != CellMode::kAuto) return mode == CellMode::kImage;
  // The product is worked out as long rather than int. A table of exactly kCellImageThreshold
  // cells is still drawn as boxes.
  return static_cast<long>(table.rows) * table.cols > kCellImageThreshold;
}

// At most one pixel per cell, and no more than the output's resolution
// gives the map.
int ImagePixels(double extent, double dpi) {
  // Adding 0.5 before the floor rounds to the nearest pixel: a map 640 wide at twice kDefaultDpi
  // gives 1280. The clamp keeps a very narrow block at one pixel at least, and the cast to int
  // within range.
  const double pixels = std::floor(extent * dpi / kDefaultDpi + 0.5);
  return static_cast<int>(std::clamp(pixels, 1.0, kMaxPngSide));
}

// The map's two axes with the gaps asked for (the identity otherwise).
struct MapAxes {
  GapAxis columns;
  GapAxis rows;
};

// 1.0 where each block of a split dimension begins.
std::vector<double> BlockStarts(const std::vector<Block>& blocks, int leaves) {
  // Gives one entry per leaf, in the form GapAxis also takes from a tree's limits. Blocks that
  // begin at slots 0 and 3 of 5 leaves give 1, 0, 0, 1, 0. Each first_slot must be below `leaves`.
  std::vector<double> starts(Slot(leaves), 0.0);
  for (const Block& block : blocks) starts[Slot(block.first_slot)] = 1.0;
  return starts;
}

// Gaps between the clusters where asked, else between the blocks of a
// split dimension.
MapAxes GapAxes(const HeatMapView& view, const Region& map) {
  MapAxes axes;
  const Clustering& clustering = *view.clustering;
  const double size = view.gap_size;
  // The tree is dereferenced only on this branch, so a view that asks for gaps between clusters
  // has to carry one. When both cluster gaps and blocks are present, the cluster gaps win.
  if (view.cols.gaps) {
    axes.columns = GapAxis(map.x, map.width, view.cols.tree->limits, size);
  } else if (!clustering.col_blocks.empty()) {
    axes.columns =
        GapAxis(map.x, map.width, BlockStarts(clustering.col_blocks, clustering.cols.leaves), size);
  }
  if (view.rows.gaps) {
    axes.rows = GapAxis(map.y, map.height, view.rows.tree->limits, size);
  } else if (!clustering.row_blocks.empty()) {
    axes.rows = GapAxis(map.y, map.height,
                        BlockStarts(clustering.row_blocks, clustering.rows.leaves), size);
  }
  return axes;
}

// The blocks' trees of a split dimension, each over its own stretch of the
// leaf axis and all to one scale of heights, so that blocks compare.
Group BlockTrees(const std::vector<Block>& blocks, const AxisView& axis, int leaves, std::string id,
                 bool row_side, const Region& area) {
  Group trees{std::move(id), {}, false};
  // The tallest finite root among the blocks, since the last height of a tree is its topmost
  // merge. It stays 0 when no block has a usable height, and every tree then takes the full depth
  // of the area.
  double top = 0;
  for (const Block& block : blocks) {
    if (block.tree.has_tree() && std::isfinite(block.tree.height.back())) {
      top = std::max(top, block.tree.height.back());
    }
  }
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const Block& block = blocks[b];
    // A block without a tree still takes up its index, so block_colours has to hold an entry for
    // every block, not just for those drawn.
    if (!block.tree.has_tree()) continue;
    const double own = block.tree.height.back();
    // The share of the area's depth this tree may use. Roots at 4 and 10 give 0.4 and 1.0, so in a
    // column area 110 high the first tree is 44 high. A root that is zero or not finite can't be
    // scaled and takes the full depth.
    const double reach = top > 0 && std::isfinite(own) && own > 0 ? own / top : 1.0;
    // Start and length along the leaf axis as fractions: a block of 5 leaves from slot 6 of 20
    // starts at 0.3 and spans 0.25, which on a map 640 wide is 192 to 352.
    const double from = static_cast<double>(block.first_slot) / leaves;
    const double part = static_cast<double>(block.leaves.size()) / leaves;
    Region stretch = area;
    if (row_side) {
      stretch.y = area.y + from * area.height;
      stretch.height = part * area.height;
      // Only the width shrinks: the row trees lie right of the map, so keeping the left edge keeps
      // the leaves beside it.
      stretch.width = reach * area.width;
    } else {
      stretch.x = area.x + from * area.width;
      stretch.width = part * area.width;
      stretch.height = reach * area.height;
      // Column trees stand above the map, so a shortened one is pushed down to keep its leaves at
      // the area's lower edge. At 44 of 110 high it starts 66 below the top.
      stretch.y = area.y + area.height - stretch.height;
    }
    Group tree = DendrogramLayer(block.tree, axis.block_colours[b], trees.id, row_side, stretch);
    for (Item& item : tree.items) {
      // A block left as one cluster has no cut to show.
      const Path* path = std::get_if<Path>(&item);
      if (path != nullptr && path->kind == "cut" && block.tree.clusters == 1) continue;
      // Items are moved out of each block's own group, so that the split dimension ends up as a
      // single group under one id.
      trees.items.push_back(std::move(item));
    }
  }
  return trees;
}

// The slots [starts[k], starts[k + 1]) of each block between gaps.
std::vector<int> BlockEnds(const std::vector<int>& starts, int slots) {
  // Each block ends where the next starts, and the last at `slots`: starts 0, 3, 7 over 10 slots
  // give ends 3, 7, 10. `starts` must hold at least one entry, as the copy begins at its second.
  std::vector<int> ends(starts.begin() + 1, starts.end());
  ends.push_back(slots);
  return ends;
}

// The cell image, one image per block between gaps, so that no pixel
// straddles a gap (ShiftForGaps moves each block to its place).
void AddCellImages(Group& cells, const Table& table, const Clustering& clustering,
                   const Geometry& g, const PictureOptions& options, const CellColours& colours,
                   const MapAxes& axes) {
  // Without a gap the single start 0 makes one block of the whole axis, so the loops below also
  // serve the plain map and produce one image.
  const std::vector<int> column_starts =
      axes.columns.gap() > 0 ? axes.columns.cluster_starts() : std::vector<int>{0};
  const std::vector<int> row_starts =
      axes.rows.gap() > 0 ? axes.rows.cluster_starts() : std::vector<int>{0};
  const std::vector<int> column_ends = BlockEnds(column_starts, table.cols);
  const std::vector<int> row_ends = BlockEnds(row_starts, table.rows);
  const auto& rows = clustering.rows.order;
  const auto& cols = clustering.cols.order;
  for (std::size_t a = 0; a < column_starts.size(); ++a) {
    // A half-open slice of the leaf order, which keeps the order's own numbering.
    const std::vector<int> block_cols(cols.begin() + column_starts[a],
                                      cols.begin() + column_ends[a]);
    for (std::size_t b = 0; b < row_starts.size(); ++b) {
      const std::vector<int> block_rows(rows.begin() + row_starts[b], rows.begin() + row_ends[b]);
      // Sizes come from the cell size and the number of cells, with no gap included. A block of 40
      // columns 16 wide is 640 wide, and its pixel count follows from that width alone.
      const double width = g.cell_width * static_cast<double>(block_cols.size());
      const double height = g.cell_height * static_cast<double>(block_rows.size());
      Raster image = CellImage(table, block_rows, block_cols, ImagePixels(width, options.dpi),
                               ImagePixels(height, options.dpi), colours);
      // The slot where the block starts sets its ungapped position, the same one its cells would
      // have if drawn as boxes.
      image.x = g.map.x + g.cell_width * column_starts[a];
      image.y = g.map.y + g.cell_height * row_starts[b];
      image.width = width;
      image.height = height;
      cells.items.emplace_back(std::move(image));
    }
  }
}

void AddCells(Picture& picture, const Table& table, const Clustering& clustering, const Geometry& g,
              const PictureOptions& options, const CellColours& colours, const MapAxes& axes) {
  Group& cells = picture.Add("cells");
  // Set before the choice between image and boxes, so that it holds for both.
  cells.crisp_edges = true;
  const Region& map = g.map;
  if (CellsAsImage(table, options.cells)) {
    AddCellImages(cells, table, clustering, g, options, colours, axes);
    return;
  }
  // One box per cell is known beforehand, so reserving spares repeated moves of a long list. The
  // rows are widened first so that the product is not computed in int.
  cells.items.reserve(static_cast<std::size_t>(table.rows) * Slot(table.cols));
  for (int j = 0; j < table.cols; ++j) {
    // The orders count from 1 while the table is read from 0. `j` and `i` are places on the map;
    // `column` and `row` are where the value sits in the table.
    const int column = clustering.cols.order[Slot(j)] - 1;
    for (int i = 0; i < table.rows; ++i) {
      const int row = clustering.rows.order[Slot(i)] - 1;
      Box cell =
          BoxAt(map.x + j * g.cell_width, map.y + i * g.cell_height, g.cell_width, g.cell_height);
      cell.fill = colours(table.at(row, column));
      cells.items.emplace_back(cell);
    }
  }
}

// Colour marks the branches alone; the rectangles are neutral outlines on
// a white halo, visible on every cell colour.
void AddRectangles(Picture& picture, const Clustering& clustering, const Region& map) {
  const auto rectangles = ClusterRectangles(clustering, map.x, map.y, map.width, map.height);
  // Halos and outlines are gathered apart and all halos go in first, so that no halo comes after
  // the outline of a neighbouring cluster.
  Group halos{"cluster-halos", {}, false};
  Group outlines{"clusters", {}, false};
  for (const Rectangle& r : rectangles) {
    Box box = BoxAt(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    // Left unfilled so that the cells inside stay visible; the same box then serves twice, with
    // only its stroke changed.
    box.filled = false;
    box.stroke_width = kClusterHaloWidth;
    box.stroke = kClusterHalo;
    halos.items.emplace_back(box);
    box.stroke_width = kClusterOutlineWidth;
    box.stroke = kClusterOutline;
    outlines.items.emplace_back(box);
  }
  picture.groups.push_back(std::move(halos));
  picture.groups.push_back(std::move(outlines));
}

void AddLabels(Picture& picture, const ShownLabels& shown, const Geometry& g, bool row_side,
               std::vector<std::string>& notes) {
  const double font = row_side ? g.row_font : g.col_font;
  // Chosen labels may need to be spread apart, so they are placed by AddChosenLabels, which gets
  // the map's start, cell size, length and the edge to label for this side. The rest of this
  // function puts each label straight at its own cell.
  if (shown.chosen) {
    AddChosenLabels(picture, shown, row_side, row_side ? g.map.y : g.map.x,
                    row_side ? g.cell_height : g.cell_width, row_side ? g.map.height : g.map.width,
                    row_side ? g.map.x : g.map.y + g.map.height, font, notes);
    return;
  }
  Group& group = picture.Add(row_side ? "row-labels" : "column-labels");
  for (std::size_t k = 0; k < shown.slots.size(); ++k) {
    // `slots` and `texts` run in parallel: the text at k belongs to the leaf at slots[k], which
    // need not be k.
    const int slot = shown.slots[k];
    Text label;
    label.text = shown.texts[k];
    label.size = font;
    label.anchor = Anchor::kEnd;
    if (row_side) {
      label.x = g.map.x - 3;
      // The baseline goes 0.35 of the size below the row's centre, 3.5 for a font of 10, so that
      // the letters look centred on the row.
      label.y = g.map.y + (slot + 0.5) * g.cell_height + 0.35 * font;
    } else {
      // The label's middle, 0.35 of the size above its baseline, passes
      // through the column's centre.
      const double centre = g.map.x + (slot + 0.5) * g.cell_width;
      // The trigonometric functions want radians. At 90 degrees the whole shift goes into x, at 45
      // it is split evenly between x and y.
      const double turn = g.col_angle * kPi / 180;
      label.angle = g.col_angle;
      if (g.col_angle == 0) {
        // Horizontal labels are centred under their column, with the baseline a full font size
        // further down so that the letters clear the map. Turned labels keep their end at the map
        // and run away from it.
        label.anchor = Anchor::kMiddle;
        label.x = centre;
        label.y = g.col_label_area.y - 3 + font;
      } else {
        label.x = centre + 0.35 * font * std::sin(turn);
        label.y = g.col_label_area.y - 3 + 0.35 * font * std::cos(turn);
      }
    }
    group.items.emplace_back(std::move(label));
  }
}

Text LegendText(double x, double y, std::string text, Anchor anchor = Anchor::kStart) {
  Text item;
  item.x = x;
  item.y = y;
  item.text = std::move(text);
  item.size = kLegendFont;
  item.anchor = anchor;
  return item;
}

// Triangles beyond the colour bar's ends where values were clipped there.
void AddClipMarks(Group& legend, const ColourLegend& key, double x, double y, double width) {
  // Both marks share a baseline 10.5 under the top of the bar, which is 12 high. Their anchors
  // make them grow outwards, so neither covers the ramp.
  const auto mark = [&](const char* glyph, double at, Anchor anchor, Rgb colour) {
    Text text = LegendText(at, y + 10.5, glyph, anchor);
    text.size = 11;
    text.colour = colour;
    legend.items.emplace_back(std::move(text));
  };
  // Each mark takes the colour at its end of the ramp, so the ramp must not be empty when values
  // were clipped.
  if (key.clipped_below) mark("\u25c0", x - 1, Anchor::kEnd, key.ramp.front());
  if (key.clipped_above) mark("\u25b6", x + width + 1, Anchor::kStart, key.ramp.back());
}

void AddLegend(Picture& picture, const HeatMapView& view, const Region& area) {
  const Clustering& clustering = *view.clustering;
  Group& legend = picture.Add("legend");
  const double x = area.x;
  // The rows are fixed offsets from the area's top: title baseline at 12, bar from 18 to 30, ticks
  // down to 33, their numbers at 43, and the last two lines at 62 and 76. Together they have to
  // stay within kColourLegendHeight, 84.
  const double y = area.y + 18;
  legend.items.emplace_back(LegendText(x, y - 6, view.captions.scale_title));
  const ColourLegend& key = view.legend;
  legend.items.emplace_back(Ramp{x, y, area.width, 12, key.ramp, kLegendOutline});
  AddClipMarks(legend, key, x, y, area.width);
  for (const LegendTick& tick : key.ticks) {
    Path mark;
    mark.kind = "tick";
    mark.stroke = kLegendOutline;
    mark.stroke_width = 0.8;
    // `at` is a fraction of the bar: 0.25 on a bar 200 wide is 50 from its left end. The number
    // has its own `label_at`, so it may stand a little away from its tick.
    mark.from.push_back({x + tick.at * area.width, y + 12});
    mark.to.push_back({x + tick.at * area.width, y + 15});
    legend.items.emplace_back(std::move(mark));
    legend.items.emplace_back(
        LegendText(x + tick.label_at * area.width, y + 25, tick.text, Anchor::kMiddle));
  }
  legend.items.emplace_back(LegendText(x, y + 44,
                                       std::to_string(clustering.rows.clusters) + " row x " +
                                           std::to_string(clustering.cols.clusters) +
                                           " column clusters"));
  legend.items.emplace_back(LegendText(x, y + 58, DisplayText(view.captions.method + " linkage")));
}

// Counting and drawing both wrap through here, so the room kept agrees with the lines drawn as
// long as the width is the same. The width is held at 1 or more for pictures narrower than their
// margins.
std::vector<std::string> NoteText(const std::string& note, double picture_width,
                                  const TextMeasure& measure) {
  return WrapText(DisplayText(note), std::max(picture_width - 2 * kMargin, 1.0), kNoteFont,
                  measure);
}

std::size_t NoteLines(const std::vector<std::string>& notes, double picture_width,
                      const TextMeasure& measure) {
  std::size_t lines = 0;
  for (const std::string& note : notes) lines += NoteText(note, picture_width, measure).size();
  return lines;
}

// The notes under the picture, each wrapped to the picture's width; the
// number of lines drawn.
std::size_t AddNotes(Picture& picture, const std::vector<std::string>& notes, double y,
                     const TextMeasure& measure) {
  // Returning early avoids an empty group.
  if (notes.empty()) return 0;
  Group& group = picture.Add("notes");
  std::size_t lines = 0;
  for (const std::string& text : notes) {
    for (std::string& line : NoteText(text, picture.width, measure)) {
      Text note;
      note.x = kMargin;
      // `lines` runs on across notes instead of restarting, so wrapped lines and separate notes
      // are spaced alike: the third line overall sits 30 below `y`.
      note.y = y + kNoteHeight * static_cast<double>(lines++);
      note.text = std::move(line);
      note.size = kNoteFont;
      note.colour = kNoteGrey;
      group.items.emplace_back(std::move(note));
    }
  }
  return lines;
}

void AddSideLayers(Picture& picture, const Drawing& drawing, const Geometry& g) {
  const double column_names_x = g.map.x + g.map.width + 3;
  // Arrange fills the regions in the order of the bars, one for each, so the same index fits both
  // lists. The row bars below rely on this too.
  for (std::size_t k = 0; k < drawing.column_bars.size(); ++k) {
    drawing.column_bars[k].draw(g.column_bars[k], column_names_x,
                                picture.Add(drawing.column_bars[k].id));
  }
  // 3 above the topmost column bar, or above the map when there are none, so that row bar names
  // clear the column bars.
  const double row_names_y = (g.column_bars.empty() ? g.map.y : g.column_bars.front().y) - 3;
  for (std::size_t k = 0; k < drawing.row_bars.size(); ++k) {
    drawing.row_bars[k].draw(g.row_bars[k], row_names_y, picture.Add(drawing.row_bars[k].id));
  }
  // Legend entries have a place only when the legend is shown.
  for (std::size_t k = 0; k < g.legend_entries.size(); ++k) {
    drawing.legend_entries[k].draw(g.legend_entries[k], picture.Add(drawing.legend_entries[k].id));
  }
}

// The notes the layers may add once laid out: numbers left out, chosen
// labels made smaller.
std::size_t LateNotes(bool numbers, const ShownLabels& rows, const ShownLabels& cols) {
  // Each flag counts as 0 or 1, so between none and three lines are kept.
  return static_cast<std::size_t>(numbers) + static_cast<std::size_t>(rows.chosen) +
         static_cast<std::size_t>(cols.chosen);
}

// Takes pixels at 96 to the inch and gives points at 72, to three significant digits: 12 becomes
// "9" and 10 becomes "7.5".
std::string Points(double px) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.3g", px * 72 / 96);
  return text;
}

void NoteLabelsLeftOut(std::vector<std::string>& notes, const Geometry& g, const Table& table,
                       double asked_font) {
  const auto smaller = [&](const char* what, double font) {
    notes.push_back(std::string(what) + " labels drawn at " + Points(font) + " pt, not the " +
                    Points(asked_font) + " pt asked for, so that they do not overlap");
  };
  // These four conditions must match the ones Arrange counts for its extra note lines, or the
  // height would be wrong. A font is capped only when a size was asked for: 16 asked on rows 10
  // high reads "7.5 pt, not the 12 pt".
  if (g.row_labels && g.row_font_capped) smaller("row", g.row_font);
  if (g.col_labels && g.col_font_capped) smaller("column", g.col_font);
  if (!g.row_labels) {
    notes.push_back("row labels left out: " + std::to_string(table.rows) +
                    " rows are too many to label legibly");
  }
  if (!g.col_labels) {
    notes.push_back("column labels left out: " + std::to_string(table.cols) +
                    " columns are too many to label legibly");
  }
}

}  // namespace

// `view.table` and `view.clustering` must be set. New notes are appended to `added_notes` after
// whatever it holds, and before the height is checked, so they are there even when InputError is
// thrown for want of room for the notes.
Picture LayOut(const HeatMapView& view, const PictureOptions& options,
               std::vector<std::string>& added_notes) {
  const TextMeasure measure;
  const Table& table = *view.table;
  const Clustering& clustering = *view.clustering;
  Drawing drawing;
  // Has to come before the fit, which needs the thickness of each bar and the size of each legend
  // entry.
  AddAnnotationLayers(drawing, view.rows.annotations, view.cols.annotations, clustering.rows.order,
                      clustering.cols.order, measure);
  const ShownLabels& row_labels = view.rows.labels;
  const ShownLabels& col_labels = view.cols.labels;
  // The view's own notes stay at the front and later ones must be added behind them, because their
  // count is used at the end to tell the two apart.
  std::vector<std::string> notes = view.captions.notes;
  const std::string title = DisplayText(view.captions.title);
  // A fixed height keeps room for the notes the layers may add, since the
  // picture cannot grow to hold them.
  const std::size_t note_count =
      notes.size() +
      (options.height ? LateNotes(!view.cell_texts.empty(), row_labels, col_labels) : 0);
  // The values are matched to GeometryInput's members by position, so their order must follow the
  // struct. It keeps pointers to the label texts and to `drawing`, which have to stay alive
  // through both fits.
  GeometryInput input{
      table.rows, table.cols,      &row_labels.texts, &col_labels.texts, title,      note_count,
      &drawing,   view.label_font, row_labels.chosen, col_labels.chosen, view.layout};
  Geometry g = FitGeometry(input, options, measure);
  // Notes wrap to the picture's width, which they do not change: a second
  // fit keeps room for the lines a long note takes.
  const std::size_t lines = NoteLines(notes, g.width, measure);
  if (lines > notes.size()) {
    // Only the surplus is added, as each note already counts for one line: three notes that wrap
    // to five lines add 2.
    input.notes += lines - notes.size();
    g = FitGeometry(input, options, measure);
  }
  // Placed after the last fit so that the sizes quoted are those drawn.
  NoteLabelsLeftOut(notes, g, table, view.label_font);

  Picture picture;
  picture.width = g.width;
  picture.height = g.height;
  Text heading;
  heading.x = kMargin;
  heading.y = kMargin + 16;
  heading.text = title;
  heading.size = g.title_font;
  heading.bold = true;
  picture.Add("title").items.emplace_back(std::move(heading));

  const CellColours colours(view.colormap, view.scale);
  const MapAxes axes = GapAxes(view, g.map);
  AddCells(picture, table, clustering, g, options, colours, axes);
  // May lengthen `notes`, one reason why they are drawn only at the end.
  if (!view.cell_texts.empty()) AddCellNumbers(picture, view, g, colours, notes);
  AddRectangles(picture, clustering, g.map);
  // A dimension kept in its input order (no tree) leaves its box empty.
  if (clustering.cols.has_tree()) {
    picture.groups.push_back(DendrogramLayer(clustering.cols, view.cols.merge_colours,
                                             "column-dendrogram", false, g.column_tree));
  }
  if (!clustering.col_blocks.empty()) {
    picture.groups.push_back(BlockTrees(clustering.col_blocks, view.cols, table.cols,
                                        "column-dendrogram", false, g.column_tree));
  }
  if (!clustering.row_blocks.empty()) {
    picture.groups.push_back(BlockTrees(clustering.row_blocks, view.rows, table.rows,
                                        "row-dendrogram", true, g.row_tree));
  }
  if (clustering.rows.has_tree()) {
    picture.groups.push_back(DendrogramLayer(clustering.rows, view.rows.merge_colours,
                                             "row-dendrogram", true, g.row_tree));
  }
  if (g.row_labels) AddLabels(picture, row_labels, g, true, notes);
  if (g.col_labels) AddLabels(picture, col_labels, g, false, notes);
  if (g.legend_shown) AddLegend(picture, view, g.legend);
  AddSideLayers(picture, drawing, g);
  // Groups that keep their place when gaps open: the title, the colour legend and the annotation
  // keys, none of which follow the map's rows or columns.
  std::set<std::string> fixed = {"title", "legend"};
  for (const LegendEntry& entry : drawing.legend_entries) fixed.insert(entry.id);
  // Must follow every layer placed by map position, since one added later would stay at its
  // ungapped place. The notes come afterwards and so are not shifted.
  ShiftForGaps(picture, axes.columns, axes.rows, fixed);
  const std::size_t note_lines = AddNotes(picture, notes, g.notes_y, measure);
  const auto shown = static_cast<std::ptrdiff_t>(view.captions.notes.size());
  // Hands back only the notes behind the view's own, which the caller already has.
  added_notes.insert(added_notes.end(), notes.begin() + shown, notes.end());
  // Notes about what the layers left out come after the geometry: the
  // picture grows to hold them; a fixed height kept room for them, and is
  // refused rather than cutting a note off should that room fall short.
  const double needed = g.notes_y + kMargin + kNoteHeight * static_cast<double>(note_lines);
  // Half a pixel of slack lets a small remainder from the repeated fit pass. With notes from 800
  // and two lines, 800 + 12 + 30 = 842 is needed, so a height of 840 is refused.
  if (options.height && needed > picture.height + 0.5) {
    throw InputError(Named(Asked::kHeight) + " " + std::to_string(std::lround(picture.height)) +
                     " leaves no room for the notes under the picture: it needs at least " +
                     std::to_string(std::lround(std::ceil(needed))));
  }
  // Without a fixed height this is where the picture grows for late notes; it never shrinks below
  // the fitted height.
  picture.height = std::max(picture.height, needed);
  return picture;
}

}  // namespace heatclust::cli
