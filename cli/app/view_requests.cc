// SPDX-License-Identifier: MIT
#include "cli/app/view_requests.h"

#include <algorithm>
#include <cstddef>

#include "cli/input_error.h"
#include "cli/label_selection.h"
#include "cli/option_table.h"
#include "cli/printable.h"

namespace heatclust::cli {
namespace {

// How one dimension was measured when each is clustered on its own.
std::string Measure(const DimensionOptions& d, const std::string& tree_path, const char* what) {
  // The first match decides: without a tree neither the tree file nor the metric is mentioned, and
  // a given tree hides a distances file.
  if (!d.tree) return std::string(what) + " in input order";
  if (!tree_path.empty()) return std::string(what) + " by the given tree";
  return std::string(what) + " by " +
         (d.distances_path.empty() ? d.metric_name : std::string("given dissimilarities"));
}

// The input's file name without its folders: the folders are the user's
// scratch layout, not what the picture shows.
std::string FileName(const std::string& path) {
  if (path == "-") return "standard input";
  // With no slash in the path, npos + 1 is 0 and the whole path is the name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return name.empty() ? path : name;
}

// Builds the title from the input's name, the matrix size and the clustering settings, in that
// order. Used only when no --title was given; measures appear only for independent clustering, and
// scaling only when there is some.
std::string DefaultTitle(const Options& options, const Table& table) {
  std::string title = FileName(options.input);
  title += ": " + std::to_string(table.rows) + " rows x " + std::to_string(table.cols) +
           " columns, " + options.method_name + " linkage";
  if (options.independent) {
    title += ", " + Measure(options.row, options.row_tree_path, "rows") + ", " +
             Measure(options.col, options.col_tree_path, "columns");
  }
  if (options.optimal_order) title += ", optimal leaf order";
  if (options.scaling != Scaling::kNone) {
    title += std::string(", scaled by ") + ScalingName(options.scaling);
  }
  return title;
}

// Reads the two forms of --branch-colors: the name of a colour set, or "annotation:" followed by a
// track name. The second form needs the annotations already loaded, since the track is looked up
// at once.
BranchColouring BranchesAsked(const std::string& asked, const PictureExtras& extras) {
  BranchColouring colouring;
  const std::string prefix = "annotation:";
  // Compares only the first 11 characters, so "annotation:tissue" passes and leaves "tissue" as
  // the track. A shorter word simply compares unequal.
  if (asked.compare(0, prefix.size(), prefix) != 0) {
    // A name that BranchSetNamed does not know falls back to kOkabeIto without an error.
    colouring.set = BranchSetNamed(asked).value_or(BranchSet::kOkabeIto);
    return colouring;
  }
  colouring.track = asked.substr(prefix.size());
  const AnnotationTrack* rows = ColouringTrack(colouring, extras.row_annotations);
  const AnnotationTrack* cols = ColouringTrack(colouring, extras.col_annotations);
  // One dimension with the track is enough; null marks the dimension that lacks it.
  if (rows == nullptr && cols == nullptr) {
    throw InputError(Usage("--branch-colors " + Quoted(asked) + ": no annotation track " +
                           Quoted(colouring.track) + " in --row-annotations or --col-annotations"));
  }
  // A numeric track in either dimension is refused, even when the other has a categorical track of
  // the same name.
  for (const AnnotationTrack* track : {rows, cols}) {
    if (track != nullptr && track->kind == TrackKind::kNumeric) {
      throw InputError(Usage("--branch-colors " + Quoted(asked) + ": the track " +
                             Quoted(colouring.track) +
                             " is numeric; branches take the colours of categories"));
    }
  }
  return colouring;
}

// Throws when present is true, so callers pass the condition for the conflict itself, such as
// !options.independent for --two-way.
void RefuseWithSplit(bool present, const std::string& split, const char* other) {
  if (present) {
    throw InputError(
        Usage(split + " clusters each group on its own: it cannot be combined with " + other));
  }
}

// Settles one dimension's split in three steps: refuse options that conflict with it, collect the
// track's distinct values, then order the groups and number each row or column by its group. Any
// failure throws, so a returned split is either empty or complete.
SplitRequest SplitAsked(const Options& options, const Table& table, const PictureExtras& extras,
                        bool rows) {
  SplitRequest split;
  split.track = rows ? options.row_split : options.col_split;
  // No split was asked for, so none of the conflicts below apply. An order given without a split
  // is not noticed here; ViewRequestsFrom catches it.
  if (split.track.empty()) return split;
  const std::string option = rows ? "--row-split" : "--col-split";
  const std::string files = rows ? "--row-annotations" : "--col-annotations";
  const DimensionOptions& d = rows ? options.row : options.col;
  RefuseWithSplit(!options.independent, option, "--two-way");
  RefuseWithSplit(!d.tree, option, rows ? "--no-row-tree" : "--no-col-tree");
  RefuseWithSplit(!d.distances_path.empty(), option, rows ? "--row-distances" : "--col-distances");
  RefuseWithSplit(!(rows ? options.row_tree_path : options.col_tree_path).empty(), option,
                  rows ? "--row-tree" : "--col-tree");
  RefuseWithSplit(!(rows ? options.extras.row_newick : options.extras.col_newick).empty(), option,
                  rows ? "--row-newick" : "--col-newick");
  RefuseWithSplit(!options.extras.cdt_prefix.empty(), option, "--cdt");
  const Annotations& annotations = rows ? extras.row_annotations : extras.col_annotations;
  const AnnotationTrack* track = nullptr;
  for (const AnnotationTrack& t : annotations.tracks) {
    if (t.name == split.track) track = &t;
  }
  if (track == nullptr) {
    throw InputError(Usage(option + " " + Quoted(split.track) + ": no such track in " + files));
  }
  // Holds the distinct values in order of first appearance: b, a, b, c gives b, a, c.
  std::vector<std::string> natural;
  for (std::size_t k = 0; k < track->text.size(); ++k) {
    const std::string& value = track->text[k];
    // An empty value belongs to no group, so it stops the run with the row or column named. The
    // names are indexed by the same k, which relies on the track's entries being in table order.
    if (value.empty()) {
      const std::string& name = (rows ? table.row_names : table.col_names)[k];
      throw InputError(option + " " + Quoted(split.track) + ": the " + (rows ? "row " : "column ") +
                       Quoted(name) + " has no value in that track; every " +
                       (rows ? "row" : "column") + " needs a group");
    }
    if (std::find(natural.begin(), natural.end(), value) == natural.end()) {
      natural.push_back(value);
    }
  }
  const std::string& order = rows ? options.row_split_order : options.col_split_order;
  if (!order.empty()) {
    const std::string order_option = option + "-order";
    // The order may name only some of the groups, but each must occur in the track and be named
    // once.
    for (const std::string& value : ParseNameList(order_option, order)) {
      if (std::find(natural.begin(), natural.end(), value) == natural.end()) {
        throw InputError(Usage(order_option + ": no group " + Quoted(value) + " in the track " +
                               Quoted(split.track)));
      }
      if (std::find(split.groups.begin(), split.groups.end(), value) != split.groups.end()) {
        throw InputError(Usage(order_option + ": the group " + Quoted(value) + " given twice"));
      }
      split.groups.push_back(value);
    }
  }
  // Groups not named in the order follow in their natural order. With b, a, c in the track and
  // only c named, the result is c, b, a; with no order given it is b, a, c.
  for (const std::string& value : natural) {
    if (std::find(split.groups.begin(), split.groups.end(), value) == split.groups.end()) {
      split.groups.push_back(value);
    }
  }
  for (const std::string& value : track->text) {
    // The search cannot miss, because every value of the track was put in groups above. With
    // groups c, b, a, the values b, a, b, c become 1, 2, 1, 0.
    split.group_of.push_back(static_cast<int>(
        std::find(split.groups.begin(), split.groups.end(), value) - split.groups.begin()));
  }
  return split;
}

}  // namespace

// Turns the parsed options into what the picture needs, once the table and annotations are loaded.
// The branch colours and both splits are checked against them on the way, so a wrong track name
// ends the run here.
ViewRequests ViewRequestsFrom(const Options& options, const Table& table,
                              const PictureExtras& extras) {
  ViewRequests requests;
  requests.title = options.title ? *options.title : DefaultTitle(options, table);
  requests.layout.legend = options.legend;
  requests.layout.column_labels = options.col_label_angle;
  requests.branches = BranchesAsked(options.branch_colors, extras);
  requests.row_split = SplitAsked(options, table, extras, true);
  requests.col_split = SplitAsked(options, table, extras, false);
  // An order without its split would otherwise be dropped silently, since SplitAsked returns
  // before reading it. When both dimensions have this mistake, the rows' is the one reported.
  const bool row_order = !options.row_split_order.empty() && !requests.row_split.asked();
  if (row_order || (!options.col_split_order.empty() && !requests.col_split.asked())) {
    throw InputError(Usage(std::string(row_order ? "--row-split-order" : "--col-split-order") +
                           " needs " + (row_order ? "--row-split" : "--col-split")));
  }
  return requests;
}

}  // namespace heatclust::cli
