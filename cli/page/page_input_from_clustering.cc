// SPDX-License-Identifier: MIT
#include "cli/page/page_input_from_clustering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

#include "cli/cut_note.h"
#include "cli/number_format.h"
#include "cli/picture/chosen_labels.h"
#include "cli/picture/colour_legend.h"

namespace heatclust::cli {
namespace {

// The labels as the pictures draw them: every one, or the chosen ones,
// cut to `max_chars` by the same rule, so that cut labels that coincide
// are told apart the same way.
void ShowLabels(PageTree& tree, const Hierarchy& h, const std::vector<std::string>& names,
                const std::optional<LabelSelection>& chosen, int max_chars) {
  const ShownLabels shown = LabelsToShow(names, h, chosen, static_cast<std::size_t>(max_chars));
  tree.chosen = shown.chosen;
  if (shown.chosen) tree.chosen_slots = shown.slots;
  for (std::size_t k = 0; k < shown.slots.size(); ++k) {
    const int slot = shown.slots[k];
    if (shown.texts[k] != tree.labels[static_cast<std::size_t>(slot)]) {
      tree.short_labels.emplace_back(slot, shown.texts[k]);
    }
  }
}

// One dimension as the page shows it, with what the extras options add.
struct DimensionExtras {
  const Annotations& annotations;
  const std::optional<LabelSelection>& chosen;
  int label_chars;
  bool gaps;
};

PageTree TreeOf(const Hierarchy& h, const std::vector<std::string>& names,
                const DimensionExtras& extras) {
  PageTree tree;
  tree.labels.reserve(h.order.size());
  for (const int leaf : h.order) tree.labels.push_back(names[static_cast<std::size_t>(leaf - 1)]);
  tree.first = h.first;
  tree.second = h.second;
  tree.height = h.height;
  tree.order = h.order;
  tree.cut = h.cut;
  tree.requested_clusters = h.requested_clusters;
  for (const AnnotationTrack& track : extras.annotations.tracks) {
    PageTree::Track shown{
        track.name, track.kind, {}, ColoursInLeafOrder(track, h.order), track.legend};
    for (const int leaf : h.order)
      shown.values.push_back(track.text[static_cast<std::size_t>(leaf - 1)]);
    tree.tracks.push_back(std::move(shown));
  }
  ShowLabels(tree, h, names, extras.chosen, extras.label_chars);
  tree.gaps = extras.gaps;
  return tree;
}

std::vector<ColourStop> PageScale(const PictureExtras& extras) {
  std::vector<ColourStop> stops;
  for (const ValueStop& stop : ValueStops(extras.colormap, extras.scale)) {
    stops.push_back({stop.value, stop.colour.red, stop.colour.green, stop.colour.blue});
  }
  return stops;
}

// Each value's number in the format asked for.
std::vector<std::string> CellNumbers(const std::vector<double>& values,
                                     const std::string& format_text) {
  const NumberFormat format = NumberFormat::Parse(format_text);
  std::vector<std::string> numbers;
  numbers.reserve(values.size());
  for (const double value : values) numbers.push_back(format.Format(value));
  return numbers;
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

PageInput PageInputFromClustering(const Table& table, const Clustering& clustering,
                                  const Options& options, const PictureExtras& extras,
                                  const std::string& title, const std::vector<std::string>& notes,
                                  const BranchColouring& branches, const LayoutRequests& layout) {
  PageInput input;
  input.title = title;
  input.notes = PageNotes(notes, clustering);
  input.rows = table.rows;
  input.cols = table.cols;
  input.method = options.method_name;
  input.clustering = ClusteringName(options);
  const ExtrasOptions& asked = options.extras;
  input.row_tree =
      TreeOf(clustering.rows, table.row_names,
             {extras.row_annotations, extras.row_labels, asked.label_chars, asked.gaps.rows});
  input.col_tree =
      TreeOf(clustering.cols, table.col_names,
             {extras.col_annotations, extras.col_labels, asked.label_chars, asked.gaps.columns});
  for (auto [tree, blocks] : {std::pair{&input.row_tree, &clustering.row_blocks},
                              std::pair{&input.col_tree, &clustering.col_blocks}}) {
    for (const Block& block : *blocks) {
      const Hierarchy& h = block.tree;
      tree->blocks.push_back({block.name, block.leaves, h.first, h.second, h.height, h.order, h.cut,
                              h.requested_clusters, block.first_slot});
    }
    // The blocks are apart, as in the pictures.
    if (!blocks->empty()) tree->gaps = true;
  }
  input.branch_set = BranchSetName(branches.set);
  input.branch_colours = BranchSetColours(branches.set);
  for (auto [tree, hierarchy, annotations] :
       {std::tuple{&input.row_tree, &clustering.rows, &extras.row_annotations},
        std::tuple{&input.col_tree, &clustering.cols, &extras.col_annotations}}) {
    if (ColouringTrack(branches, *annotations) != nullptr) {
      tree->merge_colours = MergeColours(*hierarchy, branches, *annotations);
    }
  }
  input.column_label_angle = Degrees(layout.column_labels);
  input.legend_place = LegendPlaceName(layout.legend);
  input.gap_size = asked.gap_size;
  input.label_font = asked.label_font;
  input.numeric_track_ramp = NumericTrackRamp();
  input.values.reserve(table.values.size());
  for (const int column : clustering.cols.order) {
    for (const int row : clustering.rows.order)
      input.values.push_back(table.at(row - 1, column - 1));
  }
  if (asked.numbers) input.numbers = CellNumbers(input.values, asked.number_format);
  input.scale_title = options.scaling == Scaling::kNone
                          ? std::string("value")
                          : std::string("z-score by ") + ScalingName(options.scaling);
  input.scale = PageScale(extras);
  input.legend = ColourLegendOf(extras.colormap, extras.scale);
  return input;
}

}  // namespace heatclust::cli
