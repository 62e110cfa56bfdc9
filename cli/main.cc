// heatclust: draws the clustered heat map of a numeric table as SVG, PNG or
// PDF, and writes the clustering behind it on request.
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli/clustering.h"
#include "cli/csv_reader.h"
#include "cli/extras.h"
#include "cli/input_error.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/page/page_input_from_clustering.h"
#include "cli/page/page_writer.h"
#include "cli/picture/layout.h"
#include "cli/picture/write_picture.h"
#include "cli/preprocess.h"
#include "cli/progress.h"
#include "cli/result_writers.h"

namespace heatclust::cli {
namespace {

std::string Title(const Options& options, const Table& table) {
  std::string title = options.input == "-" ? std::string("standard input") : options.input;
  title += ": " + std::to_string(table.rows) + " rows x " + std::to_string(table.cols) +
           " columns, " + options.method_name + " linkage";
  if (options.scaling != Scaling::kNone) {
    title += std::string(", scaled by ") + ScalingName(options.scaling);
  }
  return title;
}

std::string CutNote(const char* what, const Hierarchy& h) {
  std::string note = std::string(what) + " cut at height " + std::to_string(h.cut) + ": " +
                     std::to_string(h.clusters) + " clusters";
  if (h.requested_clusters > 0 && h.requested_clusters != h.clusters) {
    note += " (" + std::to_string(h.requested_clusters) +
            " asked for; tied heights do not allow that many)";
  }
  return note;
}

// The heat map in the format asked for, complete in `out`: the interactive
// page from the clustering itself, every other format from the one picture
// model.
void WriteMap(std::ostream& out, const Table& table, const Clustering& clustering,
              const Options& options, Drawing& drawing) {
  if (options.picture.format == Format::kHtml) {
    WriteHtmlPage(PageInputFromClustering(table, clustering, options, drawing.extras, drawing.title,
                                          drawing.notes),
                  out);
    return;
  }
  WritePicture(out, LayOut(table, clustering, options, drawing), options.picture);
}

int Run(int argc, const char* const* argv) {
  Progress progress;
  const Options options = ParseOptions(argc, argv);
  if (options.help) {
    std::cout << UsageText();
    return kExitDone;
  }
  if (options.version) {
    std::cout << "heatclust " << HEATCLUST_VERSION << '\n';
    return kExitDone;
  }
  Table table = ReadTableFile(options.input, options.read);
  progress.Enable(options.quiet, table.rows, table.cols);
  progress.Phase("read " + std::to_string(table.rows) + " x " + std::to_string(table.cols) +
                 " matrix");
  const std::string name = options.input == "-" ? "<stdin>" : options.input;
  HandleMissing(table, name, options.impute_row_mean);
  Scale(table, options.scaling);
  PictureExtras extras = PrepareExtras(options, table);

  progress.Phase("clustering");
  const Clustering clustering = ClusterTable(table, options);
  progress.Phase("drawing");

  Drawing drawing;
  drawing.title = Title(options, table);
  if (!table.missing.empty()) {
    drawing.notes.push_back(std::to_string(table.missing.size()) +
                            " missing values imputed by their row's mean");
  }
  drawing.notes.push_back(CutNote("rows", clustering.rows));
  drawing.notes.push_back(CutNote("columns", clustering.cols));
  drawing.notes.insert(drawing.notes.end(), extras.notes.begin(), extras.notes.end());
  drawing.extras = std::move(extras);

  // Every output is complete in its temporary file before any is renamed.
  std::vector<std::unique_ptr<OutputFile>> outputs;
  outputs.push_back(std::make_unique<OutputFile>(options.picture_path));
  WriteMap(outputs.back()->stream(), table, clustering, options, drawing);
  if (!options.json_path.empty()) {
    outputs.push_back(std::make_unique<OutputFile>(options.json_path));
    WriteJson(outputs.back()->stream(), table, clustering, options);
  }
  if (!options.csv_path.empty()) {
    outputs.push_back(std::make_unique<OutputFile>(options.csv_path));
    WriteReorderedCsv(outputs.back()->stream(), table, clustering);
  }
  WriteTreeExports(options.extras, table, clustering, outputs);
  for (auto& output : outputs) output->Finish();
  for (auto& output : outputs) output->Commit();
  progress.Phase("done");

  if (!options.quiet) {
    for (const auto& note : drawing.notes) std::cerr << "heatclust: " << note << '\n';
    for (const auto& output : outputs) {
      if (output->path() != "-") std::cerr << "heatclust: wrote " << output->path() << '\n';
    }
  }
  return kExitDone;
}

}  // namespace
}  // namespace heatclust::cli

int main(int argc, char** argv) {
  using namespace heatclust::cli;
  try {
    return Run(argc, argv);
  } catch (const InputError& error) {
    std::cerr << "heatclust: " << error.what() << '\n';
    return kExitBadInput;
  } catch (const std::bad_alloc&) {
    std::cerr << "heatclust: out of memory\n";
    return kExitFailure;
  } catch (const std::exception& error) {
    std::cerr << "heatclust: " << error.what() << '\n';
    return kExitFailure;
  }
}
