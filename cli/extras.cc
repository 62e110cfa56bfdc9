#include "cli/extras.h"

#include "cli/csv_reader.h"
#include "cli/tree_export.h"

namespace heatclust::cli {
namespace {

Annotations ReadAnnotationFile(const std::string& path, const std::vector<std::string>& labels,
                               const std::string& what, const CategoryColours& colours) {
  if (path.empty()) return {};
  const std::string source = path == "-" ? "<stdin>" : path;
  return BuildAnnotations(ReadTextRecordsFile(path, 0), source, labels, what, colours);
}

std::optional<LabelSelection> ChooseLabels(const char* option, const std::string& value,
                                           const std::vector<std::string>& labels,
                                           const std::string& what) {
  if (value.empty()) return std::nullopt;
  const std::string source = value[0] == '@' ? value.substr(1) : std::string(option);
  return SelectLabels(ParseNameList(option, value), labels, source, what);
}

void AddNote(std::vector<std::string>& notes, const std::string& note) {
  if (!note.empty()) notes.push_back(note);
}

// Options checked here whose drawing the SVG does not have yet.
std::string UndrawnNote(const ExtrasOptions& extras) {
  std::string given;
  const auto add = [&given](bool asked, const char* option) {
    if (asked) given += (given.empty() ? "" : ", ") + std::string(option);
  };
  add(extras.gaps.rows || extras.gaps.columns, "--gaps");
  return given.empty() ? "" : "checked but not drawn in the picture yet: " + given;
}

}  // namespace

PictureExtras PrepareExtras(const Options& options, const Table& table) {
  const ExtrasOptions& extras = options.extras;
  PictureExtras prepared;
  prepared.colormap = *ColorMap::Find(extras.colormap);
  prepared.scale = FitColorScale(table.values, extras.scale, prepared.colormap.kind(),
                                 options.scaling != Scaling::kNone);

  CategoryColours colours;
  if (!extras.annotation_colors.empty()) {
    colours = ReadCategoryColours(ReadTextRecordsFile(extras.annotation_colors, 0),
                                  extras.annotation_colors);
  }
  prepared.row_annotations =
      ReadAnnotationFile(extras.row_annotations, table.row_names, "rows", colours);
  prepared.col_annotations =
      ReadAnnotationFile(extras.col_annotations, table.col_names, "columns", colours);
  CheckColoursUsed(colours, {&prepared.row_annotations, &prepared.col_annotations},
                   extras.annotation_colors);
  AddNote(prepared.notes, prepared.row_annotations.note);
  AddNote(prepared.notes, prepared.col_annotations.note);

  prepared.row_labels = ChooseLabels("--label-rows", extras.label_rows, table.row_names, "rows");
  prepared.col_labels = ChooseLabels("--label-cols", extras.label_cols, table.col_names, "columns");
  if (prepared.row_labels) AddNote(prepared.notes, prepared.row_labels->note);
  if (prepared.col_labels) AddNote(prepared.notes, prepared.col_labels->note);
  AddNote(prepared.notes, UndrawnNote(extras));
  return prepared;
}

void WriteTreeExports(const ExtrasOptions& options, const Table& table,
                      const Clustering& clustering,
                      std::vector<std::unique_ptr<OutputFile>>& outputs) {
  if (!options.row_newick.empty()) {
    outputs.push_back(std::make_unique<OutputFile>(options.row_newick));
    WriteNewick(outputs.back()->stream(), clustering.rows, table.row_names);
  }
  if (!options.col_newick.empty()) {
    outputs.push_back(std::make_unique<OutputFile>(options.col_newick));
    WriteNewick(outputs.back()->stream(), clustering.cols, table.col_names);
  }
  if (!options.cdt_prefix.empty()) {
    outputs.push_back(std::make_unique<OutputFile>(options.cdt_prefix + ".cdt"));
    WriteCdt(outputs.back()->stream(), table, clustering);
    outputs.push_back(std::make_unique<OutputFile>(options.cdt_prefix + ".gtr"));
    WriteTreeFile(outputs.back()->stream(), clustering.rows, true);
    outputs.push_back(std::make_unique<OutputFile>(options.cdt_prefix + ".atr"));
    WriteTreeFile(outputs.back()->stream(), clustering.cols, false);
  }
}

}  // namespace heatclust::cli
