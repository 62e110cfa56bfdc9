// SPDX-License-Identifier: MIT
#include "cli/tool.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/app/view_requests.h"
#include "cli/clustering.h"
#include "cli/clustering/split_clustering.h"
#include "cli/csv_reader.h"
#include "cli/cut_note.h"
#include "cli/extras.h"
#include "cli/input_error.h"
#include "cli/missing_colour.h"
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

// Which clustering made the trees, in the words a reader of R or scipy knows.
std::string ClusteringNote(const Options& options) {
  // The method and the given trees are named only for independent clustering; the two-way note is
  // fixed text.
  if (!options.independent) {
    return "trees: two-way clustering, rows and columns merged in one sequence on cluster means";
  }
  std::string note = "trees: each dimension clustered on its own, as R's hclust";
  if (options.method_name == "ward") note += " (ward is ward.D2)";
  if (!options.row_tree_path.empty()) note += "; the rows' tree given";
  if (!options.col_tree_path.empty()) note += "; the columns' tree given";
  return note;
}

// The heat map in the format asked for, complete in `out`: the interactive
// page from the clustering itself, every other format from the one picture
// model.
void WriteMap(std::ostream& out, const Table& table, const Clustering& clustering,
              const Options& options, Drawing& drawing) {
  // HTML has to branch off before WritePicture, which throws logic_error for that format.
  if (options.picture.format == Format::kHtml) {
    WriteHtmlPage(PageInputFromClustering(table, clustering, options, drawing.extras, drawing.title,
                                          drawing.notes, drawing.branches, drawing.layout),
                  out);
    return;
  }
  // LayOut's result is an argument, so the whole picture exists before WritePicture writes its
  // first byte.
  WritePicture(out, LayOut(table, clustering, options, drawing), options.picture);
}

// Runs one invocation from options to committed outputs. Failures leave as exceptions, which
// RunTool turns into a message and an exit status; a normal return is kExitDone.
int Run(int argc, const char* const* argv) {
  Progress progress;
  const Options options = ParseOptions(argc, argv);
  if (options.help || options.version) {
    if (options.help) {
      std::cout << UsageText();
    } else {
      std::cout << "heatclust " << HEATCLUST_VERSION << '\n';
    }
    // Flushing here turns a failed write into an error status; left to the flush at exit, the
    // failure would go unreported.
    if (!std::cout.flush()) throw std::runtime_error("cannot write standard output");
    return kExitDone;
  }
  // Outputs are checked before the input is read: a run that cannot write
  // them, or would overwrite the input, stops at once.
  Outputs outputs;
  // The results of Add are handles for outputs.stream(). -1 marks an output that was not asked for
  // and is tested before its writer runs below.
  const int picture = outputs.Add(options.picture_path);
  const int json = options.json_path.empty() ? -1 : outputs.Add(options.json_path);
  const int csv = options.csv_path.empty() ? -1 : outputs.Add(options.csv_path);
  const TreeExportOutputs exports = AddTreeExports(options.extras, outputs);
  std::vector<std::string> inputs = {options.input};
  for (const auto* d : {&options.row, &options.col}) {
    if (!d->distances_path.empty()) inputs.push_back(d->distances_path);
  }
  for (const auto* path : {&options.row_tree_path, &options.col_tree_path}) {
    if (!path->empty()) inputs.push_back(*path);
  }
  for (const std::string& path : ExtrasInputs(options.extras)) inputs.push_back(path);
  // Standard input is used up by its first reader, so "-" may stand for only one of the matrix,
  // the distances, the trees and the extras' inputs.
  if (std::count(inputs.begin(), inputs.end(), "-") > 1) {
    throw InputError("standard input can be read once: give the other inputs as files");
  }
  outputs.Prepare(inputs);
  RequireKnownFormat(options.picture, options.picture_path);

  Table table = ReadTableFile(options.input, options.read);
  // Enable estimates the work from the table's size, so it can run only once the matrix is read,
  // and the first Phase call must follow it.
  progress.Enable(options.quiet, table.rows, table.cols, options.optimal_order);
  progress.Phase("read " + std::to_string(table.rows) + " x " + std::to_string(table.cols) +
                 " matrix");
  const std::string name = options.input == "-" ? "<stdin>" : options.input;
  // Counted before HandleMissing, which may fill the cells in; the note further down reports this
  // number.
  const std::size_t missing = table.missing.size();
  // Imputation wins when it is asked for, even with independent clustering. Otherwise independent
  // clustering skips missing cells pair by pair, and two-way clustering refuses them.
  HandleMissing(table, name,
                options.impute_row_mean ? MissingPolicy::kImputeRowMean
                : options.independent   ? MissingPolicy::kPairwise
                                        : MissingPolicy::kRefuse);
  // Scaling follows imputation, so the means and standard deviations include the imputed cells;
  // the swapped order would give other z-scores.
  Scale(table, options.scaling);
  PictureExtras extras = PrepareExtras(options, table);
  ViewRequests requests = ViewRequestsFrom(options, table, extras);

  progress.Phase("clustering");
  // ClusterTable runs first because its result is assigned to the whole of `clustering`.
  // ClusterSplit then works on that same object for each dimension with a split, and its results
  // would be lost if the order were reversed.
  Clustering clustering =
      ClusterTable(table, WithoutSplitTrees(options, requests.row_split, requests.col_split));
  for (const bool rows : {true, false}) {
    const SplitRequest& split = rows ? requests.row_split : requests.col_split;
    if (split.asked()) ClusterSplit(table, options, rows, split, clustering);
  }
  progress.Phase("drawing");

  Drawing drawing;
  // Only the title is moved out of `requests`; its splits are still read for the notes below.
  drawing.title = std::move(requests.title);
  drawing.layout = requests.layout;
  drawing.branches = requests.branches;
  if (missing > 0) {
    // For 3 missing cells the note reads "3 missing values imputed by their row's mean", or says
    // that they were skipped and in which colour they are drawn.
    drawing.notes.push_back(
        std::to_string(missing) +
        (options.impute_row_mean
             ? " missing values imputed by their row's mean"
             : std::string(" missing values, skipped pair by pair, drawn ") + kMissingColourName));
  }
  drawing.notes.push_back(ClusteringNote(options));
  for (const Hierarchy* h : {&clustering.rows, &clustering.cols}) {
    if (!h->from_data) continue;
    drawing.notes.push_back(std::string(h == &clustering.rows ? "rows" : "columns") +
                            " clustered from the data, no distances stored (--memory)");
  }
  if (clustering.rows.has_tree()) drawing.notes.push_back(CutNote("rows", clustering.rows));
  if (clustering.cols.has_tree()) drawing.notes.push_back(CutNote("columns", clustering.cols));
  for (const bool rows : {true, false}) {
    const SplitRequest& split = rows ? requests.row_split : requests.col_split;
    if (!split.asked()) continue;
    const auto& blocks = rows ? clustering.row_blocks : clustering.col_blocks;
    drawing.notes.push_back(std::string(rows ? "rows" : "columns") + " split by " + split.track +
                            " into " + std::to_string(blocks.size()) +
                            " groups, each clustered on its own");
  }
  // The notes are copied before the next line moves `extras` away; swapped, this would read a
  // moved-from object.
  drawing.notes.insert(drawing.notes.end(), extras.notes.begin(), extras.notes.end());
  drawing.extras = std::move(extras);

  // `drawing` is passed by non-const reference, so notes added while drawing are still among those
  // printed at the end.
  WriteMap(outputs.stream(picture), table, clustering, options, drawing);
  if (json >= 0) WriteJson(outputs.stream(json), table, clustering, options);
  if (csv >= 0) WriteReorderedCsv(outputs.stream(csv), table, clustering);
  WriteTreeExports(exports, table, clustering, outputs);
  // Commit comes after every writer, so an exception from one of them skips it, and with it the
  // "wrote" messages.
  outputs.Commit();
  progress.Phase("done");

  if (!options.quiet) {
    // Notes go to standard error, which keeps them out of anything written to standard output.
    for (const auto& note : drawing.notes) std::cerr << "heatclust: " << note << '\n';
    for (const auto& path : outputs.Written())
      std::cerr << "heatclust: wrote " << Printable(path) << '\n';
  }
  return kExitDone;
}

}  // namespace
}  // namespace heatclust::cli

namespace heatclust::cli {

// Maps the outcome to an exit status: kExitBadInput for an InputError, kExitFailure for running
// out of memory or another standard exception. The handlers go from specific to general, since the
// std::exception one would also catch bad_alloc if it stood first.
int RunTool(int argc, const char* const* argv) {
  // A reader that closes the pipe early (head, a crashed viewer) makes the
  // write fail with EPIPE, reported as a failure to write standard output
  // (status 1), instead of ending the run silently with status 141.
  (void)std::signal(SIGPIPE, SIG_IGN);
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

}  // namespace heatclust::cli
