// SPDX-License-Identifier: MIT
#include "cli/page/page_input_from_clustering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

#include "cli/view/branch_colours.h"
#include "cli/view/cut_note.h"

namespace heatclust::cli {
namespace {

// One dimension as the page shows it: its tree, labels, tracks and gaps.
PageTree TreeOf(const AxisView& axis) {
  const Hierarchy& h = *axis.tree;
  const std::vector<std::string>& names = *axis.names;
  PageTree tree;
  tree.labels.reserve(h.order.size());
  for (const int leaf : h.order) tree.labels.push_back(names[static_cast<std::size_t>(leaf - 1)]);
  tree.first = h.first;
  tree.second = h.second;
  tree.height = h.height;
  tree.order = h.order;
  tree.cut = h.cut;
  tree.requested_clusters = h.requested_clusters;
  for (const AnnotationTrack& track : axis.annotations.tracks) {
    PageTree::Track shown{
        track.name, track.kind, {}, ColoursInLeafOrder(track, h.order), track.legend};
    for (const int leaf : h.order)
      shown.values.push_back(track.text[static_cast<std::size_t>(leaf - 1)]);
    tree.tracks.push_back(std::move(shown));
  }
  // The labels as the pictures draw them, so that cut labels that coincide
  // are told apart the same way.
  const ShownLabels& shown = axis.labels;
  tree.chosen = shown.chosen;
  if (shown.chosen) tree.chosen_slots = shown.slots;
  for (std::size_t k = 0; k < shown.slots.size(); ++k) {
    const int slot = shown.slots[k];
    if (shown.texts[k] != tree.labels[static_cast<std::size_t>(slot)]) {
      tree.short_labels.emplace_back(slot, shown.texts[k]);
    }
  }
  tree.gaps = axis.gaps;
  return tree;
}

std::vector<ColourStop> PageScale(const HeatMapView& view) {
  std::vector<ColourStop> stops;
  for (const ValueStop& stop : ValueStops(view.colormap, view.scale)) {
    stops.push_back({stop.value, stop.colour.red, stop.colour.green, stop.colour.blue});
  }
  return stops;
}

// The notes, the cut notes marked so that the page can rewrite them after
// a cut of its own.
std::vector<PageNote> PageNotes(const std::vector<std::string>& notes,
                                const Clustering& clustering) {
  const std::string row_note =
      clustering.rows.has_tree() ? CutNote("rows", clustering.rows) : std::string();
  const std::string col_note =
      clustering.cols.has_tree() ? CutNote("columns", clustering.cols) : std::string();
  std::vector<PageNote> marked;
  for (const std::string& note : notes) {
    const char* follows = "";
    if (!row_note.empty() && note == row_note) follows = "rows";
    if (!col_note.empty() && note == col_note) follows = "cols";
    marked.push_back({note, follows});
  }
  return marked;
}

}  // namespace

PageInput PageInputFromView(const HeatMapView& view) {
  const Table& table = *view.table;
  const Clustering& clustering = *view.clustering;
  PageInput input;
  input.title = view.captions.title;
  input.notes = PageNotes(view.captions.notes, clustering);
  input.rows = table.rows;
  input.cols = table.cols;
  input.method = view.captions.method;
  input.clustering = view.captions.clustering;
  input.row_tree = TreeOf(view.rows);
  input.col_tree = TreeOf(view.cols);
  input.gap_size = view.gap_size;
  input.label_font = view.label_font;
  input.row_tree.link = view.label_links.rows;
  input.col_tree.link = view.label_links.cols;
  for (auto [tree, axis, blocks] :
       {std::tuple{&input.row_tree, &view.rows, &clustering.row_blocks},
        std::tuple{&input.col_tree, &view.cols, &clustering.col_blocks}}) {
    // Colours by a track are the same at every cut; by cluster the page
    // colours each cut in the set's colours. The page sets the blocks
    // apart, and its clusters too where `gaps` asks.
    const bool by_track = ColouringTrack(view.branches, axis->annotations) != nullptr;
    for (std::size_t b = 0; b < blocks->size(); ++b) {
      const Block& block = (*blocks)[b];
      const Hierarchy& h = block.tree;
      tree->blocks.push_back({block.name, block.leaves, h.first, h.second, h.height, h.order, h.cut,
                              h.requested_clusters, block.first_slot,
                              by_track ? axis->block_colours[b] : std::vector<Rgb>{}});
    }
    if (by_track) tree->merge_colours = axis->merge_colours;
  }
  input.branch_set = BranchSetName(view.branches.set);
  input.branch_colours = BranchSetColours(view.branches.set);
  input.column_label_angle = Degrees(view.layout.column_labels);
  input.legend_place = LegendPlaceName(view.layout.legend);
  input.numeric_track_ramp = NumericTrackRamp();
  input.values.reserve(table.values.size());
  for (const int column : clustering.cols.order) {
    for (const int row : clustering.rows.order)
      input.values.push_back(table.at(row - 1, column - 1));
  }
  input.numbers = view.cell_texts;
  input.scale_title = view.captions.scale_title;
  input.scale = PageScale(view);
  input.legend = view.legend;
  return input;
}

}  // namespace heatclust::cli
