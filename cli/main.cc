// heatclust: draws the clustered heat map of a numeric table as SVG, PNG,
// PDF or an interactive page, and writes the clustering behind it on request.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli/clustering.h"
#include "cli/csv_reader.h"
#include "cli/extras.h"
#include "cli/input_error.h"
#include "cli/missing_colour.h"
#include "cli/number_format.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/page/page_input_from_clustering.h"
#include "cli/page/page_writer.h"
#include "cli/picture/layout.h"
#include "cli/picture/write_picture.h"
#include "cli/preprocess.h"
#include "cli/printable.h"
#include "cli/progress.h"
#include "cli/result_writers.h"

namespace heatclust::cli {
namespace {

// How one dimension was measured when each is clustered on its own.
std::string Measure(const DimensionOptions& d, const char* what) {
  // Without a tree the dimension is not clustered, so naming a metric would mislead; given
  // dissimilarities likewise take the place of the metric's name.
  if (!d.tree) return std::string(what) + " in input order";
  return std::string(what) + " by " +
         (d.distances_path.empty() ? d.metric_name : std::string("given dissimilarities"));
}

std::string Title(const Options& options, const Table& table) {
  std::string title = options.input == "-" ? std::string("standard input") : options.input;
  title += ": " + std::to_string(table.rows) + " rows x " + std::to_string(table.cols) +
           " columns, " + options.method_name + " linkage";
  // Measures are named per dimension only when rows and columns are clustered independently.
  if (options.independent) {
    title += ", " + Measure(options.row, "rows") + ", " + Measure(options.col, "columns");
  }
  if (options.optimal_order) title += ", optimal leaf order";
  if (options.scaling != Scaling::kNone) {
    title += std::string(", scaled by ") + ScalingName(options.scaling);
  }
  return title;
}

std::string CutNote(const char* what, const Hierarchy& h) {
  std::string note = std::string(what) + " cut at height " + SignificantText(h.cut) + ": " +
                     std::to_string(h.clusters) + " clusters";
  // The remark appears only when a number of clusters was asked for and the cut gave another. A
  // negative FirstInversion() means that the heights never decrease, which leaves ties as the
  // reason given.
  if (h.requested_clusters > 0 && h.requested_clusters != h.clusters) {
    note += " (" + std::to_string(h.requested_clusters) + " asked for; " +
            (h.FirstInversion() >= 0 ? "the heights decrease, so no height gives that many"
                                     : "tied heights do not allow that many") +
            ")";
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

// Returns only when the run has succeeded or had just help or the version to print; failures leave
// as exceptions, which main turns into messages and exit codes. The steps depend on their order:
// outputs are prepared before the table is read, values are filled in and scaled before
// clustering, and outputs are committed last.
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
  // Outputs are checked before the input is read: a run that cannot write
  // them, or would overwrite the input, stops at once.
  Outputs outputs;
  // Each output is known from here on by the index Add returns; -1 marks one not asked for, and
  // the writing steps below test for it.
  const int picture = outputs.Add(options.picture_path);
  const int json = options.json_path.empty() ? -1 : outputs.Add(options.json_path);
  const int csv = options.csv_path.empty() ? -1 : outputs.Add(options.csv_path);
  const TreeExportOutputs exports = AddTreeExports(options.extras, outputs);
  // Gathers every path the run will read, the table, dissimilarities and extras alike, because
  // both the check on standard input and Prepare need the full list.
  std::vector<std::string> inputs = {options.input};
  for (const auto* d : {&options.row, &options.col}) {
    if (!d->distances_path.empty()) inputs.push_back(d->distances_path);
  }
  for (const std::string& path : ExtrasInputs(options.extras)) inputs.push_back(path);
  // A second reader of "-" would find the stream already used up, so at most one input may name
  // it.
  if (std::count(inputs.begin(), inputs.end(), "-") > 1) {
    throw InputError("standard input can be read once: give the other inputs as files");
  }
  outputs.Prepare(inputs);
  RequireKnownFormat(options.picture, options.picture_path);

  Table table = ReadTableFile(options.input, options.read);
  progress.Enable(options.quiet, table.rows, table.cols, options.optimal_order);
  progress.Phase("read " + std::to_string(table.rows) + " x " + std::to_string(table.cols) +
                 " matrix");
  const std::string name = options.input == "-" ? "<stdin>" : options.input;
  // Counted before HandleMissing works on the table, so that the note further down tells what the
  // input held.
  const std::size_t missing = table.missing.size();
  // Imputing wins over pairwise skipping when both options are set; with neither, the policy is to
  // refuse.
  HandleMissing(table, name,
                options.impute_row_mean ? MissingPolicy::kImputeRowMean
                : options.independent   ? MissingPolicy::kPairwise
                                        : MissingPolicy::kRefuse);
  // Scaling follows the handling of missing values, so that imputed cells are scaled with the
  // rest, and precedes clustering, which therefore works on the scaled values.
  Scale(table, options.scaling);
  PictureExtras extras = PrepareExtras(options, table);

  progress.Phase("clustering");
  // One clustering feeds the picture, the JSON, the CSV and the tree exports, so they all describe
  // the same result.
  const Clustering clustering = ClusterTable(table, options);
  progress.Phase("drawing");

  Drawing drawing;
  drawing.title = Title(options, table);
  if (missing > 0) {
    drawing.notes.push_back(
        std::to_string(missing) +
        (options.impute_row_mean
             ? " missing values imputed by their row's mean"
             : std::string(" missing values, skipped pair by pair, drawn ") + kMissingColourName));
  }
  // The loop compares addresses to tell which dimension it is at, so it must point at the members
  // themselves and not at copies.
  for (const Hierarchy* h : {&clustering.rows, &clustering.cols}) {
    if (!h->from_data) continue;
    drawing.notes.push_back(std::string(h == &clustering.rows ? "rows" : "columns") +
                            " clustered from the data, no distances stored (--memory)");
  }
  // A dimension left in input order has no tree, hence no cut to report.
  if (clustering.rows.has_tree()) drawing.notes.push_back(CutNote("rows", clustering.rows));
  if (clustering.cols.has_tree()) drawing.notes.push_back(CutNote("columns", clustering.cols));
  // The notes must be copied before the next line moves `extras` away; after that only
  // drawing.extras may be used.
  drawing.notes.insert(drawing.notes.end(), extras.notes.begin(), extras.notes.end());
  drawing.extras = std::move(extras);

  WriteMap(outputs.stream(picture), table, clustering, options, drawing);
  if (json >= 0) WriteJson(outputs.stream(json), table, clustering, options);
  if (csv >= 0) WriteReorderedCsv(outputs.stream(csv), table, clustering);
  WriteTreeExports(exports, table, clustering, outputs);
  // Comes after every writer: an exception from any step above skips the commit, so a run that
  // fails halfway does not commit part of its outputs.
  outputs.Commit();
  progress.Phase("done");

  // Printed after the commit, so "wrote" is said only once that has succeeded. The lines go to
  // standard error, which keeps them out of anything sent to standard output.
  if (!options.quiet) {
    for (const auto& note : drawing.notes) std::cerr << "heatclust: " << note << '\n';
    for (const auto& path : outputs.Written())
      std::cerr << "heatclust: wrote " << Printable(path) << '\n';
  }
  return kExitDone;
}

}  // namespace
}  // namespace heatclust::cli

int main(int argc, char** argv) {
  using namespace heatclust::cli;
  // The handlers go from the particular to the general: std::bad_alloc is a std::exception, so the
  // last handler would catch it if it came first. Bad input gets an exit code of its own, which
  // lets a calling script tell it from other failures.
  try {
    return Run(argc, argv);
  } catch (const InputError& error) {
    std::cerr << "heatclust: " << error.what() << '\n';
    return kExitBadInput;
  } catch (const std::bad_alloc&) {
    // A fixed text, so that reporting the lack of memory does not itself have to build a string.
    std::cerr << "heatclust: out of memory\n";
    return kExitFailure;
  } catch (const std::exception& error) {
    std::cerr << "heatclust: " << error.what() << '\n';
    return kExitFailure;
  }
}
