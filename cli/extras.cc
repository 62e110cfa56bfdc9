// SPDX-License-Identifier: MIT
#include "cli/extras.h"

#include "cli/printable.h"
#include "cli/text_records.h"
#include "cli/tree_export.h"

namespace heatclust::cli {
namespace {

// An empty path means the option was not given and yields no tracks without reading anything. The
// delimiter 0 leaves the separator to the file's first line; the source name serves only messages,
// where a path of - appears as standard input.
Annotations ReadAnnotationFile(const std::string& path, const std::vector<std::string>& labels,
                               const std::string& what, const CategoryColours& colours) {
  if (path.empty()) return {};
  const std::string source = path == "-" ? "<stdin>" : Printable(path);
  return BuildAnnotations(ReadTextRecordsFile(path, 0), source, labels, what, colours);
}

// An empty value gives nullopt, which stands for every label, not for none. The source is what
// messages refer to: the option itself for a list typed in place, the file name for @FILE
// (@genes.txt gives genes.txt), and standard input for @-.
std::optional<LabelSelection> ChooseLabels(const char* option, const std::string& value,
                                           const std::vector<std::string>& labels,
                                           const std::string& what) {
  if (value.empty()) return std::nullopt;
  const std::string source = value[0] != '@' ? std::string(option)
                             : value == "@-" ? std::string("<stdin>")
                                             : Printable(value.substr(1));
  return SelectLabels(ParseNameList(option, value), labels, source, what);
}

void AddNote(std::vector<std::string>& notes, const std::string& note) {
  if (!note.empty()) notes.push_back(note);
}

}  // namespace

PictureExtras PrepareExtras(const Options& options, const Table& table,
                            const InputTracks& carried) {
  const ExtrasOptions& extras = options.extras;
  PictureExtras prepared;
  // The dereference relies on the name being the default or one that --colormap has already looked
  // up; Find yields nothing for an unknown name.
  prepared.colormap = *ColorMap::Find(extras.colormap);
  prepared.scale = FitColorScale(table.values, extras.scale, prepared.colormap.kind(),
                                 options.scaling != Scaling::kNone);

  CategoryColours colours;
  if (!extras.annotation_colors.empty()) {
    colours = ReadCategoryColours(ReadTextRecordsFile(extras.annotation_colors, 0),
                                  Printable(extras.annotation_colors));
  }
  // A file given by option wins over the tracks the input carries. With neither, the first branch
  // runs with an empty path and returns no tracks.
  prepared.row_annotations =
      !extras.row_annotations.empty() || carried.rows.empty()
          ? ReadAnnotationFile(extras.row_annotations, table.row_names, "rows", colours)
          : BuildAnnotations(carried.rows, carried.source, table.row_names, "rows", colours);
  prepared.col_annotations =
      !extras.col_annotations.empty() || carried.cols.empty()
          ? ReadAnnotationFile(extras.col_annotations, table.col_names, "columns", colours)
          : BuildAnnotations(carried.cols, carried.source, table.col_names, "columns", colours);
  for (const std::string& note : carried.notes) AddNote(prepared.notes, note);
  // Both sides must be built by now, since the one colour file serves the tracks of rows and
  // columns alike.
  CheckColoursUsed(colours, {&prepared.row_annotations, &prepared.col_annotations},
                   extras.annotation_colors);
  AddNote(prepared.notes, prepared.row_annotations.note);
  AddNote(prepared.notes, prepared.col_annotations.note);
  for (const Annotations* side : {&prepared.row_annotations, &prepared.col_annotations}) {
    for (const std::string& note : side->colour_notes) AddNote(prepared.notes, note);
  }

  prepared.row_labels = ChooseLabels("--label-rows", extras.label_rows, table.row_names, "rows");
  prepared.col_labels = ChooseLabels("--label-cols", extras.label_cols, table.col_names, "columns");
  if (prepared.row_labels) AddNote(prepared.notes, prepared.row_labels->note);
  if (prepared.col_labels) AddNote(prepared.notes, prepared.col_labels->note);
  return prepared;
}

std::vector<std::string> ExtrasInputs(const ExtrasOptions& options) {
  std::vector<std::string> inputs;
  for (const std::string* path :
       {&options.row_annotations, &options.col_annotations, &options.annotation_colors}) {
    if (!path->empty()) inputs.push_back(*path);
  }
  for (const std::string* list : {&options.label_rows, &options.label_cols}) {
    // Only @FILE names an input; a list typed in place reads nothing. Dropping the @ turns @- into
    // -, the same mark for standard input that the paths above use.
    if (!list->empty() && (*list)[0] == '@') inputs.push_back(list->substr(1));
  }
  return inputs;
}

TreeExportOutputs AddTreeExports(const ExtrasOptions& options, Outputs& outputs) {
  TreeExportOutputs exports;
  if (!options.row_newick.empty()) exports.row_newick = outputs.Add(options.row_newick);
  if (!options.col_newick.empty()) exports.col_newick = outputs.Add(options.col_newick);
  // The three files are registered together, so cdt alone tells WriteTreeExports whether gtr and
  // atr are set too. A prefix of out/run gives out/run.cdt, out/run.gtr and out/run.atr.
  if (!options.cdt_prefix.empty()) {
    exports.cdt = outputs.Add(options.cdt_prefix + ".cdt");
    exports.gtr = outputs.Add(options.cdt_prefix + ".gtr");
    exports.atr = outputs.Add(options.cdt_prefix + ".atr");
  }
  return exports;
}

void WriteTreeExports(const TreeExportOutputs& exports, const Table& table,
                      const Clustering& clustering, Outputs& outputs) {
  // The numbers are those Outputs::Add returned; -1 marks an export that was not asked for and
  // must not reach stream().
  if (exports.row_newick >= 0) {
    WriteNewick(outputs.stream(exports.row_newick), clustering.rows, table.row_names);
  }
  if (exports.col_newick >= 0) {
    WriteNewick(outputs.stream(exports.col_newick), clustering.cols, table.col_names);
  }
  if (exports.cdt >= 0) {
    WriteCdt(outputs.stream(exports.cdt), table, clustering);
    WriteTreeFile(outputs.stream(exports.gtr), clustering.rows, true);
    WriteTreeFile(outputs.stream(exports.atr), clustering.cols, false);
  }
}

}  // namespace heatclust::cli
