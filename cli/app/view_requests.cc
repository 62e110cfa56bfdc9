// SPDX-License-Identifier: MIT
#include "cli/app/view_requests.h"

#include "cli/input_error.h"
#include "cli/option_table.h"
#include "cli/printable.h"

namespace heatclust::cli {
namespace {

// How one dimension was measured when each is clustered on its own.
std::string Measure(const DimensionOptions& d, const std::string& tree_path, const char* what) {
  if (!d.tree) return std::string(what) + " in input order";
  if (!tree_path.empty()) return std::string(what) + " by the given tree";
  return std::string(what) + " by " +
         (d.distances_path.empty() ? d.metric_name : std::string("given dissimilarities"));
}

// The input's file name without its folders: the folders are the user's
// scratch layout, not what the picture shows.
std::string FileName(const std::string& path) {
  if (path == "-") return "standard input";
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return name.empty() ? path : name;
}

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

BranchColouring BranchesAsked(const std::string& asked, const PictureExtras& extras) {
  BranchColouring colouring;
  const std::string prefix = "annotation:";
  if (asked.compare(0, prefix.size(), prefix) != 0) {
    colouring.set = BranchSetNamed(asked).value_or(BranchSet::kOkabeIto);
    return colouring;
  }
  colouring.track = asked.substr(prefix.size());
  const AnnotationTrack* rows = ColouringTrack(colouring, extras.row_annotations);
  const AnnotationTrack* cols = ColouringTrack(colouring, extras.col_annotations);
  if (rows == nullptr && cols == nullptr) {
    throw InputError(Usage("--branch-colors " + Quoted(asked) + ": no annotation track " +
                           Quoted(colouring.track) + " in --row-annotations or --col-annotations"));
  }
  for (const AnnotationTrack* track : {rows, cols}) {
    if (track != nullptr && track->kind == TrackKind::kNumeric) {
      throw InputError(Usage("--branch-colors " + Quoted(asked) + ": the track " +
                             Quoted(colouring.track) +
                             " is numeric; branches take the colours of categories"));
    }
  }
  return colouring;
}

}  // namespace

ViewRequests ViewRequestsFrom(const Options& options, const Table& table,
                              const PictureExtras& extras) {
  ViewRequests requests;
  requests.title = options.title ? *options.title : DefaultTitle(options, table);
  requests.layout.legend = options.legend;
  requests.layout.column_labels = options.col_label_angle;
  requests.branches = BranchesAsked(options.branch_colors, extras);
  return requests;
}

}  // namespace heatclust::cli
