#include "cli/page/page_input_from_clustering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace heatclust::cli {
namespace {

PageTree TreeOf(const Hierarchy& h, const std::vector<std::string>& names,
                const Annotations& annotations) {
  PageTree tree;
  tree.labels.reserve(h.order.size());
  for (const int leaf : h.order) tree.labels.push_back(names[static_cast<std::size_t>(leaf - 1)]);
  tree.first = h.first;
  tree.second = h.second;
  tree.height = h.height;
  tree.order = h.order;
  tree.cut = h.cut;
  tree.requested_clusters = h.requested_clusters;
  for (const AnnotationTrack& track : annotations.tracks) {
    PageTree::Track shown{track.name, {}};
    for (const int leaf : h.order)
      shown.values.push_back(track.text[static_cast<std::size_t>(leaf - 1)]);
    tree.tracks.push_back(std::move(shown));
  }
  return tree;
}

std::vector<ColourStop> PageScale(const PictureExtras& extras) {
  std::vector<ColourStop> stops;
  for (const ValueStop& stop : ValueStops(extras.colormap, extras.scale)) {
    stops.push_back({stop.value, stop.colour.red, stop.colour.green, stop.colour.blue});
  }
  return stops;
}

}  // namespace

PageInput PageInputFromClustering(const Table& table, const Clustering& clustering,
                                  const Options& options, const PictureExtras& extras,
                                  const std::string& title, const std::vector<std::string>& notes) {
  PageInput input;
  input.title = title;
  input.notes = notes;
  input.rows = table.rows;
  input.cols = table.cols;
  input.method = options.method_name;
  input.row_tree = TreeOf(clustering.rows, table.row_names, extras.row_annotations);
  input.col_tree = TreeOf(clustering.cols, table.col_names, extras.col_annotations);
  input.values.reserve(table.values.size());
  for (const int column : clustering.cols.order) {
    for (const int row : clustering.rows.order)
      input.values.push_back(table.at(row - 1, column - 1));
  }
  input.scale_title = options.scaling == Scaling::kNone
                          ? std::string("value")
                          : std::string("z-score by ") + ScalingName(options.scaling);
  input.scale = PageScale(extras);
  return input;
}

}  // namespace heatclust::cli
