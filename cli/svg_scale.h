// The SVG's colour legend and the numbers written in cells.
#ifndef HEATCLUST_CLI_SVG_SCALE_H_
#define HEATCLUST_CLI_SVG_SCALE_H_

#include <ostream>
#include <string>
#include <vector>

#include "cli/clustering.h"
#include "cli/extras.h"
#include "cli/svg_writer.h"
#include "cli/table.h"

namespace heatclust::cli {

// The colour bar at (x, y): the map between the limits, ticks at the limits
// and at the centre, and a triangle at each end where values were clipped
// (class clipped-below, clipped-above).
void WriteColourLegend(std::ostream& out, const PictureExtras& extras, double x, double y,
                       double width);

// The numbers for --numbers, by matrix element, and the font that fits the
// longest of them into a cell; empty when not asked for or too small to
// read (with a note).
struct CellNumbers {
  std::vector<std::string> texts;
  double font = 0;
};

CellNumbers LayCellNumbers(const Table& table, const ExtrasOptions& extras, double cell_w,
                           double cell_h, Drawing& drawing);

// Group cell-numbers: each cell's value written in it, in leaf order,
// black or white after the cell's lightness.
void WriteCellNumbers(std::ostream& out, const CellNumbers& numbers, const Table& table,
                      const Clustering& clustering, const PictureExtras& extras, double map_x,
                      double map_y, double cell_w, double cell_h);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_SVG_SCALE_H_
