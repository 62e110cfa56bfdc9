// SPDX-License-Identifier: MIT
#include "cli/app/tool.h"

#include <sys/stat.h>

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

#include "cli/app/option_table.h"
#include "cli/app/option_words.h"
#include "cli/app/options.h"
#include "cli/app/progress.h"
#include "cli/base/input_error.h"
#include "cli/base/printable.h"
#include "cli/clustering/clustering.h"
#include "cli/clustering/preprocess.h"
#include "cli/clustering/split_clustering.h"
#include "cli/input/csv_reader.h"
#include "cli/input/input_matrix.h"
#include "cli/outputs/output_file.h"
#include "cli/outputs/result_writers.h"
#include "cli/page/page_input_from_clustering.h"
#include "cli/page/page_writer.h"
#include "cli/picture/layout.h"
#include "cli/picture/write_picture.h"
#include "cli/view/cut_note.h"
#include "cli/view/heat_map_view.h"
#include "cli/view/missing_colour.h"
#include "cli/view/prepared_view.h"
#include "cli/view/split_groups.h"

namespace heatclust::cli {
namespace {

// Throws InputError when the picture's format is unknown, unless `path` is
// a device, FIFO or socket (written as SVG, as standard output is).
void RequireKnownFormat(const PictureOptions& options, const std::string& path) {
  if (!options.format_unknown) return;
  // stat follows symbolic links, so a link to a FIFO counts as the FIFO. A path that does not
  // exist yet makes stat fail and goes on to the error, as do regular files and directories.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return;
  }
  throw InputError(Usage("cannot tell the picture's format from '" + path +
                         "': name it .svg, .png, .pdf or .html, or give --format"));
}

// How one dimension was measured when each is clustered on its own.
std::string Measure(const DimensionRequest& d, const std::string& tree_path, const char* what) {
  // The tests run from strongest to weakest: no tree wins over a given tree, and a given tree over
  // a distances file. The metric is named only when none of these applies.
  if (!d.tree) return std::string(what) + " in input order";
  if (!tree_path.empty()) return std::string(what) + " by the given tree";
  return std::string(what) + " by " +
         (d.distances_path.empty() ? d.metric_name : std::string("given dissimilarities"));
}

// The input's file name without its folders: the folders are the user's
// scratch layout, not what the picture shows.
std::string FileName(const std::string& path) {
  if (path == "-") return "standard input";
  // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is kept;
  // "runs/a.csv" gives "a.csv".
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // A path that ends in a slash leaves nothing after it, so the full path is shown rather than an
  // empty name.
  return name.empty() ? path : name;
}

std::string Title(const Options& options, const Table& table) {
  // Tests whether a title was given, not whether it has text: an empty --title stays empty and
  // does not bring back the built title.
  if (options.title) return *options.title;
  std::string title = FileName(options.input);
  title += ": " + std::to_string(table.rows) + " rows x " + std::to_string(table.cols) +
           " columns, " + options.clustering.method_name + " linkage";
  // Measures are named per dimension only when each is clustered on its own. With no row tree and
  // a column tree from a file, this adds ", rows in input order, columns by the given tree".
  if (options.clustering.independent) {
    title += ", " + Measure(options.clustering.row, options.clustering.row_tree_path, "rows") +
             ", " + Measure(options.clustering.col, options.clustering.col_tree_path, "columns");
  }
  if (options.clustering.optimal_order) title += ", optimal leaf order";
  if (options.clustering.scaling != Scaling::kNone) {
    title += std::string(", scaled by ") + ScalingName(options.clustering.scaling);
  }
  return title;
}

// Which clustering made the trees, in the words a reader of R or scipy knows.
std::string ClusteringNote(const Options& options) {
  // A two-way run returns here, so the notes about given trees below belong to independent runs
  // only.
  if (!options.clustering.independent) {
    return "trees: two-way clustering, rows and columns merged in one sequence on cluster means";
  }
  std::string note = "trees: each dimension clustered on its own, as R's hclust";
  if (options.clustering.method_name == "ward") note += " (ward is ward.D2)";
  if (!options.clustering.row_tree_path.empty()) note += "; the rows' tree given";
  if (!options.clustering.col_tree_path.empty()) note += "; the columns' tree given";
  return note;
}

// The heat map in the format asked for, complete in `out`: the interactive
// page from the clustering itself, every other format from the one picture
// model.
void WriteMap(std::ostream& out, const HeatMapView& view, const PictureOptions& options,
              std::vector<std::string>& notes) {
  // The page is built from the view alone and leaves the notes untouched; on the other path LayOut
  // receives them by reference and can add its own.
  if (options.format == Format::kHtml) {
    WriteHtmlPage(PageInputFromView(view), out);
    return;
  }
  WritePicture(out, LayOut(view, options, notes), options);
}

// Runs the tool from options to finished outputs. Option conflicts and output paths are settled
// before the input is read, and the outputs are committed only after the last writer has returned,
// so an exception on the way leaves before Commit. Errors are thrown, not printed; RunTool turns
// them into messages and exit codes.
int Run(int argc, const char* const* argv) {
  // Constructed first because its constructor starts the clock: the elapsed times then include
  // option parsing and reading.
  Progress progress;
  const Options options = ParseOptions(argc, argv);
  if (options.help || options.version) {
    if (options.help) {
      std::cout << UsageText();
    } else {
      std::cout << "heatclust " << HEATCLUST_VERSION << '\n';
    }
    // cout is buffered, so a full disk or closed pipe may show only at the flush; without this
    // check the run would report success.
    if (!std::cout.flush()) throw std::runtime_error("cannot write standard output");
    return kExitDone;
  }
  // Outputs are checked before the input is read: a run that cannot write
  // them, or would overwrite the input, stops at once.
  Outputs outputs;
  // The picture is registered on every run, while -1 marks a JSON or CSV output that was not asked
  // for. The indices select the streams to write to further down.
  const int picture = outputs.Add(options.picture_path);
  const int json = options.json_path.empty() ? -1 : outputs.Add(options.json_path);
  const int csv = options.csv_path.empty() ? -1 : outputs.Add(options.csv_path);
  const TreeExportOutputs exports = AddTreeExports(options.tree_exports, outputs);
  // Collects every file the run will read: the matrix, then distances, trees and the view's own
  // inputs. A new kind of input file must be added here too, or the two checks below will not see
  // it.
  std::vector<std::string> inputs = {options.input};
  for (const auto* d : {&options.clustering.row, &options.clustering.col}) {
    if (!d->distances_path.empty()) inputs.push_back(d->distances_path);
  }
  for (const auto* path : {&options.clustering.row_tree_path, &options.clustering.col_tree_path}) {
    if (!path->empty()) inputs.push_back(*path);
  }
  for (const std::string& path : ViewInputs(options.view)) inputs.push_back(path);
  // Standard input is consumed by its first reader, so a second "-" would find it empty. A matrix
  // and a row tree both given as "-" count as 2 and are refused.
  if (std::count(inputs.begin(), inputs.end(), "-") > 1) {
    throw InputError("standard input can be read once: give the other inputs as files");
  }
  // Comes after the last Add and after the input list is complete, since it compares the two.
  outputs.Prepare(inputs);
  RequireKnownFormat(options.picture, options.picture_path);

  // Works on a copy because options is const; the reader takes the same thread count as the
  // clustering.
  ReadOptions read = options.read;
  read.threads = options.clustering.threads;
  InputMatrix input = ReadInputMatrix(options.input, read);
  Table table = std::move(input.table);
  // Needs the matrix size, so it can only follow the read. Until it is called, Phase prints
  // nothing.
  progress.Enable(options.quiet, table.rows, table.cols, options.clustering.optimal_order);
  progress.Phase("read " + std::to_string(table.rows) + " x " + std::to_string(table.cols) +
                 " matrix");
  const std::string name = options.input == "-" ? "<stdin>" : options.input;
  // Counted before HandleMissing, which may change the table; the note further down reports what
  // the input held.
  const std::size_t missing = table.missing.size();
  // Imputation is tested first and so applies to two-way runs as well. Without it, independent
  // clustering skips missing values pair by pair, and a two-way run refuses them.
  HandleMissing(table, name,
                options.clustering.impute_row_mean ? MissingPolicy::kImputeRowMean
                : options.clustering.independent   ? MissingPolicy::kPairwise
                                                   : MissingPolicy::kRefuse);
  // Scaling follows the handling of missing values and precedes the clustering, so the distances
  // are taken on scaled values.
  Scale(table, options.clustering.scaling);
  PreparedView prepared =
      PrepareView(options.view, table, options.clustering.scaling != Scaling::kNone, input.tracks);

  // SettleSplit fills in the splits on this copy, from annotations that PrepareView must have
  // loaded first. options.clustering keeps what the user asked for and is what the title and the
  // JSON are written from.
  ClusteringRequest request = options.clustering;
  SettleSplit(request.row_split, prepared.row_annotations, table.row_names, true);
  SettleSplit(request.col_split, prepared.col_annotations, table.col_names, false);

  progress.Phase("clustering");
  const Clustering clustering = ClusterSplitTable(table, request);
  progress.Phase("drawing");

  ViewCaptions captions;
  captions.title = Title(options, table);
  captions.method = options.clustering.method_name;
  captions.clustering = ClusteringName(options.clustering);
  captions.scale_title = ScaleTitle(options.clustering.scaling);
  // Refers into captions, which is moved into the view below, so it must not be used after that
  // move.
  std::vector<std::string>& notes = captions.notes;
  if (missing > 0) {
    notes.push_back(
        std::to_string(missing) +
        (options.clustering.impute_row_mean
             ? " missing values imputed by their row's mean"
             : std::string(" missing values, skipped pair by pair, drawn ") + kMissingColourName));
  }
  notes.push_back(ClusteringNote(options));
  for (const Hierarchy* h : {&clustering.rows, &clustering.cols}) {
    if (!h->from_data) continue;
    // The loop holds only a pointer, so its address tells which dimension it is on.
    notes.push_back(std::string(h == &clustering.rows ? "rows" : "columns") +
                    " clustered from the data, no distances stored (--memory)");
  }
  if (clustering.rows.has_tree()) notes.push_back(CutNote("rows", clustering.rows));
  if (clustering.cols.has_tree()) notes.push_back(CutNote("columns", clustering.cols));
  // Reads the settled request, not the options, and takes the group count from the blocks actually
  // clustered.
  for (const SplitRequest* split : {&request.row_split, &request.col_split}) {
    if (!split->asked()) continue;
    const bool rows = split == &request.row_split;
    const auto& blocks = rows ? clustering.row_blocks : clustering.col_blocks;
    notes.push_back(std::string(rows ? "rows" : "columns") + " split by " + split->track +
                    " into " + std::to_string(blocks.size()) +
                    " groups, each clustered on its own");
  }
  // Must come before prepared is moved into the view.
  for (const std::string& note : prepared.notes) notes.push_back(Worded(note));

  const HeatMapView view =
      MakeHeatMapView(table, clustering, options.view, std::move(prepared), std::move(captions));
  // A copy, as the view is const and the layout may add notes. The extended list is what goes to
  // standard error at the end.
  std::vector<std::string> shown_notes = view.captions.notes;
  WriteMap(outputs.stream(picture), view, options.picture, shown_notes);
  if (json >= 0)
    WriteJson(outputs.stream(json), table, clustering, options.clustering, options.input);
  if (csv >= 0) WriteReorderedCsv(outputs.stream(csv), table, clustering);
  WriteTreeExports(exports, table, clustering, outputs);
  // Follows all the writers, and the list of written files is printed only once it has succeeded.
  outputs.Commit();
  progress.Phase("done");

  if (!options.quiet) {
    for (const auto& note : shown_notes) std::cerr << "heatclust: " << note << '\n';
    for (const auto& path : outputs.Written())
      std::cerr << "heatclust: wrote " << Printable(path) << '\n';
  }
  return kExitDone;
}

}  // namespace
}  // namespace heatclust::cli

namespace heatclust::cli {

int RunTool(int argc, const char* const* argv) {
  // A reader that closes the pipe early (head, a crashed viewer) makes the
  // write fail with EPIPE, reported as a failure to write standard output
  // (status 1), instead of ending the run silently with status 141.
  (void)std::signal(SIGPIPE, SIG_IGN);
  try {
    return Run(argc, argv);
  } catch (const InputError& error) {
    std::cerr << "heatclust: " << Worded(error.what()) << '\n';
    return kExitBadInput;
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so this handler has to stand before the general one.
    // It prints fixed text, which needs no new string when memory has run out.
    std::cerr << "heatclust: out of memory\n";
    return kExitFailure;
  } catch (const std::exception& error) {
    std::cerr << "heatclust: " << Worded(error.what()) << '\n';
    return kExitFailure;
  }
}

}  // namespace heatclust::cli
