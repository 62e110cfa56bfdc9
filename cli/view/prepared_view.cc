// SPDX-License-Identifier: MIT
#include "cli/view/prepared_view.h"

#include "cli/base/asked.h"
#include "cli/base/input_error.h"
#include "cli/base/printable.h"
#include "cli/input/text_records.h"

namespace heatclust::cli {
namespace {

// Turns a view request and a table into what a drawing needs: the fitted colour scale, annotation
// tracks, chosen labels and notes. PrepareView reads the category colours first, because both
// sides' tracks are built with them; it then checks the colours and the branch track against the
// finished tracks, and chooses labels last. Notes gather in one list along the way, empty ones
// dropped. ViewInputs works from the request alone and opens nothing.
Annotations ReadAnnotationFile(const std::string& path, const std::vector<std::string>& labels,
                               const std::string& what, const CategoryColours& colours) {
  // An empty path stands for an option not given: the side gets a default Annotations and no file
  // is opened.
  if (path.empty()) return {};
  const std::string source = path == "-" ? "<stdin>" : Printable(path);
  return BuildAnnotations(ReadTextRecordsFile(path, 0), source, labels, what, colours);
}

std::optional<LabelSelection> ChooseLabels(const std::string& option, const std::string& value,
                                           const std::vector<std::string>& labels,
                                           const std::string& what) {
  if (value.empty()) return std::nullopt;
  // The name handed on as the list's source: the option itself for "A,B", "<stdin>" for "@-", and
  // "genes.txt" for "@genes.txt". The empty value has returned above, so value[0] is a real
  // character.
  const std::string source = value[0] != '@' ? std::string(option)
                             : value == "@-" ? std::string("<stdin>")
                                             : Printable(value.substr(1));
  return SelectLabels(ParseNameList(option, value), labels, source, what);
}

void AddNote(std::vector<std::string>& notes, const std::string& note) {
  if (!note.empty()) notes.push_back(note);
}

// Branches coloured by a track need it in one of the annotation files, and
// take the colours of its categories.
void CheckBranchTrack(const BranchColouring& branches, const Annotations& rows,
                      const Annotations& cols) {
  if (branches.track.empty()) return;
  const AnnotationTrack* row_track = ColouringTrack(branches, rows);
  const AnnotationTrack* col_track = ColouringTrack(branches, cols);
  const std::string asked =
      Named(Asked::kBranchColors) + " " + Quoted("annotation:" + branches.track);
  // One side is enough: a track found only among the rows passes, and the columns' null pointer is
  // skipped below.
  if (row_track == nullptr && col_track == nullptr) {
    throw InputError(asked + ": no annotation track " + Quoted(branches.track) + " in " +
                     Named(Asked::kRowAnnotations) + " or " + Named(Asked::kColAnnotations));
  }
  // Both sides are tested, since one name may be a track of categories on the rows and a numeric
  // one on the columns.
  for (const AnnotationTrack* track : {row_track, col_track}) {
    if (track != nullptr && track->kind == TrackKind::kNumeric) {
      throw InputError(asked + ": the track " + Quoted(branches.track) +
                       " is numeric; branches take the colours of categories");
    }
  }
}

}  // namespace

PreparedView PrepareView(const ViewRequest& request, const Table& table, bool z_scores,
                         const InputTracks& carried) {
  PreparedView prepared;
  // Find must know the requested name, as its result is dereferenced at once. The map is set
  // before the scale, whose fit depends on the map's kind.
  prepared.colormap = *ColorMap::Find(request.colormap);
  prepared.scale = FitColorScale(table.values, request.scale, prepared.colormap.kind(), z_scores);

  CategoryColours colours;
  if (!request.annotation_colors.empty()) {
    colours = ReadCategoryColours(ReadTextRecordsFile(request.annotation_colors, 0),
                                  Printable(request.annotation_colors));
  }
  // The input's own tracks (a GCT file's fields) are drawn on a side no
  // annotation file is given for.
  prepared.row_annotations =
      !request.row_annotations.empty() || carried.rows.empty()
          ? ReadAnnotationFile(request.row_annotations, table.row_names, "rows", colours)
          : BuildAnnotations(carried.rows, carried.source, table.row_names, "rows", colours);
  // Chosen apart from the rows: with a file for the rows only, the rows take the file's tracks and
  // the columns still take the carried ones.
  prepared.col_annotations =
      !request.col_annotations.empty() || carried.cols.empty()
          ? ReadAnnotationFile(request.col_annotations, table.col_names, "columns", colours)
          : BuildAnnotations(carried.cols, carried.source, table.col_names, "columns", colours);
  for (const std::string& note : carried.notes) AddNote(prepared.notes, note);
  // Needs both sides built, as it is given the tracks of each.
  CheckColoursUsed(colours, {&prepared.row_annotations, &prepared.col_annotations},
                   request.annotation_colors);
  // The order of the notes is fixed here: the input's own, then rows, columns, the colour notes of
  // each side, and the labels' last.
  AddNote(prepared.notes, prepared.row_annotations.note);
  AddNote(prepared.notes, prepared.col_annotations.note);
  for (const Annotations* side : {&prepared.row_annotations, &prepared.col_annotations}) {
    for (const std::string& note : side->colour_notes) AddNote(prepared.notes, note);
  }

  CheckBranchTrack(request.branches, prepared.row_annotations, prepared.col_annotations);

  prepared.row_labels =
      ChooseLabels(Named(Asked::kLabelRows), request.label_rows, table.row_names, "rows");
  prepared.col_labels =
      ChooseLabels(Named(Asked::kLabelCols), request.label_cols, table.col_names, "columns");
  if (prepared.row_labels) AddNote(prepared.notes, prepared.row_labels->note);
  if (prepared.col_labels) AddNote(prepared.notes, prepared.col_labels->note);
  return prepared;
}

std::vector<std::string> ViewInputs(const ViewRequest& request) {
  std::vector<std::string> inputs;
  for (const std::string* path :
       {&request.row_annotations, &request.col_annotations, &request.annotation_colors}) {
    if (!path->empty()) inputs.push_back(*path);
  }
  // Only a list starting with '@' names a file: "@names.txt" adds "names.txt", "@-" adds "-", and
  // "A,B" adds nothing.
  for (const std::string* list : {&request.label_rows, &request.label_cols}) {
    if (!list->empty() && (*list)[0] == '@') inputs.push_back(list->substr(1));
  }
  return inputs;
}

}  // namespace heatclust::cli
