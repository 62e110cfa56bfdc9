// SPDX-License-Identifier: MIT
#include "cli/view/heat_map_view.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "cli/base/number_format.h"

namespace heatclust::cli {
namespace {

// Assembles the view the drawings read from the table, its clustering and the prepared labels,
// annotations and colours. AxisOf fills each side first, because ColourBranches then reads that
// side's tree and annotations to colour the merges. The view points to the table, its names and
// the trees, while captions and annotations are moved into it.
AxisView AxisOf(const Hierarchy& tree, const std::vector<std::string>& names,
                const std::optional<LabelSelection>& chosen, Annotations annotations, bool gaps,
                int label_chars) {
  AxisView axis;
  axis.tree = &tree;
  axis.names = &names;
  axis.labels = LabelsToShow(names, tree, chosen, static_cast<std::size_t>(label_chars));
  axis.annotations = std::move(annotations);
  axis.gaps = gaps;
  return axis;
}

// A missing cell shows its colour, not "nan".
std::vector<std::string> CellTexts(const Table& table, const Clustering& clustering,
                                   const std::string& format_text) {
  // Parsed once, before the loops, and reused for each cell.
  const NumberFormat format = NumberFormat::Parse(format_text);
  std::vector<std::string> texts;
  texts.reserve(table.values.size());
  // Columns are the outer loop, so with R rows the cell at leaf slots (row r, column c) lands at
  // index c * R + r. A missing cell still pushes its empty text, or later cells would shift.
  for (const int column : clustering.cols.order) {
    for (const int row : clustering.rows.order) {
      // The orders hold 1-based leaf numbers and the table takes 0-based indices: leaf 1 reads row
      // 0.
      const double value = table.at(row - 1, column - 1);
      texts.push_back(std::isnan(value) ? std::string() : format.Format(value));
    }
  }
  return texts;
}

// The branch colours of the axis's tree, or of each of its blocks.
void ColourBranches(AxisView& axis, const std::vector<Block>& blocks,
                    const BranchColouring& branches) {
  if (axis.tree->has_tree()) {
    axis.merge_colours = MergeColours(*axis.tree, branches, axis.annotations);
  }
  for (const Block& block : blocks) {
    // One entry per block, in the order of `blocks`, so the same index serves both.
    axis.block_colours.push_back(
        MergeColours(block.tree, branches, axis.annotations, &block.leaves, block.first_cluster));
  }
}

}  // namespace

std::string ScaleTitle(Scaling scaling) {
  return scaling == Scaling::kNone ? std::string("value")
                                   : std::string("z-score by ") + ScalingName(scaling);
}

HeatMapView MakeHeatMapView(const Table& table, const Clustering& clustering,
                            const ViewRequest& request, PreparedView prepared,
                            ViewCaptions captions) {
  HeatMapView view;
  view.captions = std::move(captions);
  view.table = &table;
  view.clustering = &clustering;
  // The annotations are moved out of `prepared` here, so later code has to read them from the
  // axis.
  view.rows = AxisOf(clustering.rows, table.row_names, prepared.row_labels,
                     std::move(prepared.row_annotations), request.gaps.rows, request.label_chars);
  view.cols =
      AxisOf(clustering.cols, table.col_names, prepared.col_labels,
             std::move(prepared.col_annotations), request.gaps.columns, request.label_chars);
  view.colormap = prepared.colormap;
  view.scale = prepared.scale;
  // Computed from the view's own map and scale, so both must be set before this line; otherwise
  // the legend would show the defaults.
  view.legend = ColourLegendOf(view.colormap, view.scale);
  view.gap_size = request.gap_size;
  view.label_font = request.label_font;
  view.label_links = request.label_links;
  view.layout = request.layout;
  view.branches = request.branches;
  ColourBranches(view.rows, clustering.row_blocks, request.branches);
  ColourBranches(view.cols, clustering.col_blocks, request.branches);
  if (request.numbers) view.cell_texts = CellTexts(table, clustering, request.number_format);
  return view;
}

}  // namespace heatclust::cli
