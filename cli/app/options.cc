// SPDX-License-Identifier: MIT
#include "cli/app/options.h"

#include <sched.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/app/option_table.h"
#include "cli/base/input_error.h"
#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

const char kDescription[] =
    "Clusters the rows and columns of the numeric matrix in INPUT (CSV or TSV,\n"
    "\"-\" for standard input) and draws it as a clustered heat map in SVG, PNG\n"
    "or PDF, or as an interactive HTML page.";

const char kFooter[] =
    "clustering: by default each dimension is clustered on its own, as R's\n"
    "hclust(dist(x, metric), method) clusters it; there ward is Ward's minimum\n"
    "variance (R's ward.D2, scipy's and seaborn's ward), centroid and median work\n"
    "on the dissimilarities as given (--metric sqeuclidean for the geometric\n"
    "centroid). --two-way clusters rows and columns in one agglomeration on\n"
    "Euclidean distances: its ward is Ward's rule on unsquared distances (R's\n"
    "ward.D) and its centroid also works on unsquared distances; its heights never\n"
    "fall under single, complete, average and ward (each dimension's running\n"
    "maximum). Missing cells are drawn grey.\n"
    "\n"
    "exit status: 0 done, 2 bad input or usage, 1 any other failure.";

std::string DefaultPicturePath(const std::string& input, Format format) {
  const std::string extension = std::string(".") + FormatName(format);
  const auto slash = input.find_last_of('/');
  const auto dot = input.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    return input.substr(0, dot) + extension;
  }
  return input + extension;
}

// The format from --format, else from the output's extension (standard
// output: SVG).
void ResolveFormat(Options& options) {
  PictureOptions& picture = options.picture;
  if (options.picture_path.empty()) {
    if (options.input == "-") throw InputError(Usage("reading standard input needs -o FILE"));
    picture.format = picture.asked_format.value_or(Format::kSvg);
    options.picture_path = DefaultPicturePath(options.input, picture.format);
    return;
  }
  const std::optional<Format> by_name =
      options.picture_path == "-" ? Format::kSvg : FormatOfPath(options.picture_path);
  // An unknown format is refused once the outputs are checked (main), so
  // that an output which is the input is reported as that.
  picture.format_unknown = !picture.asked_format && !by_name;
  picture.format = picture.asked_format.value_or(by_name.value_or(Format::kSvg));
}

// --help in the tool's own layout: a plain usage line first, each option's
// value named once (no CLI11 badges), descriptions wrapped to the terminal.
class HelpLayout : public CLI::Formatter {
 public:
  HelpLayout() { column_width(28); }

  std::string make_description(const CLI::App*) const override { return ""; }
  std::string make_usage(const CLI::App* app, std::string) const override {
    return "usage: heatclust [OPTIONS] INPUT\n\n" + app->get_description() + "\n\n";
  }
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string type = option->get_type_name();
    return option->get_expected_max() > 0 && !type.empty() ? " " + type : "";
  }
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrap(option->get_description(), 50);
  }

 private:
  static std::string Wrap(const std::string& text, std::size_t width) {
    std::string wrapped;
    std::size_t line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
      auto end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      const std::size_t length = end - start;
      if (line > 0 && line + 1 + length > width) {
        wrapped += '\n';
        line = 0;
      } else if (line > 0) {
        wrapped += ' ';
        ++line;
      }
      wrapped.append(text, start, length);
      line += length;
      start = end + 1;
    }
    return wrapped;
  }
};

// What CLI11 would read differently from what the user meant: an inline
// value that is empty ("--json="; CLI11 would take the next argument as
// the value), a value given to a flag ("--quiet=no"), an option name that
// is empty ("--=x"), and a value option with nothing after it. Returns
// where "--" ends the options (args.size() when nothing does).
std::size_t CheckSpellings(const CLI::App& app, const std::vector<std::string>& args) {
  // Given twice, an option would keep one of its values (or, for a flag,
  // count twice) in a way the user cannot see: refused, whatever it is.
  std::set<const CLI::Option*> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") return i;
    if (arg.size() < 2 || arg[0] != '-') continue;
    const auto equals = arg.find('=');
    const bool long_name = arg[1] == '-';
    const std::string name = long_name ? arg.substr(0, equals) : arg;
    if (long_name && name == "--" && equals != std::string::npos) {
      throw InputError(Usage("unknown option " + Quoted(arg) + " (no option name before '=')"));
    }
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr) continue;
    if (!given.insert(option).second) {
      throw InputError(Usage(option->get_name() + " given twice: give each option once"));
    }
    const bool takes_value = option->get_expected_max() > 0;
    if (equals != std::string::npos && long_name) {
      if (!takes_value) throw InputError(Usage(name + " takes no value, not " + Quoted(arg)));
      if (equals + 1 == arg.size()) {
        throw InputError(Usage(option->get_name() + " needs a value, not an empty one"));
      }
    } else if (takes_value && i + 1 == args.size()) {
      throw InputError(Usage(name + " needs a value"));
    } else if (takes_value) {
      ++i;  // its value, which may start with '-' ("--vmin -1")
    }
  }
  return args.size();
}

// A dimension's metric: its own option, else --metric, else euclidean.
void SettleMetric(DimensionRequest& dimension, const DimensionRequest& both) {
  if (!dimension.metric_name.empty()) return;
  dimension.metric_name = both.metric_name.empty() ? "euclidean" : both.metric_name;
  dimension.metric_code = both.metric_code;
}

// What asks for each dimension to be clustered on its own, or "".
std::string IndependenceNeeded(const Options& options) {
  for (const auto* d : {&options.clustering.row, &options.clustering.col}) {
    const std::string side = d == &options.clustering.row ? "row" : "col";
    if (!d->tree) return "--no-" + side + "-tree";
    if (!d->distances_path.empty()) return "--" + side + "-distances";
    if (d->metric_code != 0) return "the " + d->metric_name + " metric";
  }
  if (!options.clustering.row_tree_path.empty()) return "--row-tree";
  if (!options.clustering.col_tree_path.empty()) return "--col-tree";
  if (options.clustering.method_code < 0)
    return "the " + options.clustering.method_name + " method";
  return "";
}

// A dimension kept in input order has no tree to cut, measure, order or be given.
void CheckTreeless(const DimensionRequest& d, const Cut& cut, const std::string& tree_path,
                   const char* side) {
  const std::string given = std::string("--") + side + "-tree";
  if (!tree_path.empty() && !d.distances_path.empty()) {
    throw InputError(Usage(given + " gives the tree, leaving no use for --" + side + "-distances"));
  }
  if (d.tree) return;
  const std::string no_tree = std::string("--no-") + side + "-tree";
  if (!tree_path.empty()) throw InputError(Usage(no_tree + " and " + given + " disagree"));
  if (cut.given) {
    throw InputError(Usage(no_tree + " leaves no " + side + " tree to cut (drop --" + side +
                           "-k and --" + side + "-cut)"));
  }
  if (!d.distances_path.empty()) {
    throw InputError(Usage(no_tree + " leaves no use for --" + side + "-distances"));
  }
}

void SettleClustering(Options& options) {
  SettleMetric(options.clustering.row, options.both);
  SettleMetric(options.clustering.col, options.both);
  CheckTreeless(options.clustering.row, options.clustering.row_cut,
                options.clustering.row_tree_path, "row");
  CheckTreeless(options.clustering.col, options.clustering.col_cut,
                options.clustering.col_tree_path, "col");
  options.clustering.independent_reason = IndependenceNeeded(options);
  if (options.two_way_given) {
    if (options.independent_given) {
      throw InputError(Usage("--two-way and --independent are two ways of clustering: give one"));
    }
    if (!options.clustering.independent_reason.empty()) {
      throw InputError(
          Usage("--two-way clusters rows and columns together on Euclidean "
                "distances, and " +
                options.clustering.independent_reason +
                " needs each dimension clustered on its own: drop --two-way"));
    }
    if (options.clustering.memory != MemoryPath::kAuto) {
      throw InputError(
          Usage("--memory chooses how a dimension clustered on its own keeps its "
                "dissimilarities; the two-way clustering stores them: drop --two-way"));
    }
    options.clustering.independent = false;
    return;
  }
  options.clustering.independent = true;
  if (options.clustering.heights == Heights::kLiteral) {
    throw InputError(
        Usage("--heights literal is the two-way clustering's (add --two-way); "
              "each dimension clustered on its own has its distances as heights"));
  }
}

// A tree export needs the tree: --no-row-tree leaves none to write.
void CheckTreeExports(const Options& options) {
  const TreeExportRequest& e = options.tree_exports;
  if (!options.clustering.row.tree && (!e.row_newick.empty() || !e.cdt_prefix.empty())) {
    throw InputError(
        Usage("--no-row-tree leaves no row tree to export (drop --row-newick and --cdt)"));
  }
  if (!options.clustering.col.tree && (!e.col_newick.empty() || !e.cdt_prefix.empty())) {
    throw InputError(
        Usage("--no-col-tree leaves no column tree to export (drop --col-newick and --cdt)"));
  }
}

void RefuseWithSplit(bool present, const std::string& split, const char* other) {
  if (present) {
    throw InputError(
        Usage(split + " clusters each group on its own: it cannot be combined with " + other));
  }
}

// A split dimension is clustered group by group: nothing may ask for its
// one tree, and an order needs its split.
void CheckSplits(const Options& options) {
  const ClusteringRequest& c = options.clustering;
  for (const bool rows : {true, false}) {
    const SplitRequest& split = rows ? c.row_split : c.col_split;
    const std::string option = rows ? "--row-split" : "--col-split";
    if (!split.asked()) {
      if (!split.order.empty()) throw InputError(Usage(option + "-order needs " + option));
      continue;
    }
    const DimensionRequest& d = rows ? c.row : c.col;
    const TreeExportRequest& e = options.tree_exports;
    RefuseWithSplit(!c.independent, option, "--two-way");
    RefuseWithSplit(!d.tree, option, rows ? "--no-row-tree" : "--no-col-tree");
    RefuseWithSplit(!d.distances_path.empty(), option,
                    rows ? "--row-distances" : "--col-distances");
    RefuseWithSplit(!(rows ? c.row_tree_path : c.col_tree_path).empty(), option,
                    rows ? "--row-tree" : "--col-tree");
    RefuseWithSplit(!(rows ? e.row_newick : e.col_newick).empty(), option,
                    rows ? "--row-newick" : "--col-newick");
    RefuseWithSplit(!e.cdt_prefix.empty(), option, "--cdt");
  }
}

void Finish(Options& options, const std::vector<std::string>& inputs) {
  if (inputs.empty()) throw InputError(Usage("no INPUT file given"));
  if (inputs.size() > 1) throw InputError(Usage("more than one INPUT given: " + Quoted(inputs[1])));
  options.input = inputs.front();
  ResolveFormat(options);
  const int to_stdout = (options.picture_path == "-") + (options.json_path == "-") +
                        (options.csv_path == "-") + (options.tree_exports.row_newick == "-") +
                        (options.tree_exports.col_newick == "-");
  if (to_stdout > 1) throw InputError(Usage("only one output can go to standard output"));
  if (!options.clustering.row_cut.height && !options.clustering.row_cut.clusters) {
    options.clustering.row_cut.clusters = kDefaultRowClusters;
  }
  if (!options.clustering.col_cut.height && !options.clustering.col_cut.clusters) {
    options.clustering.col_cut.clusters = kDefaultColumnClusters;
  }
  SettleClustering(options);
  CheckTreeExports(options);
  CheckSplits(options);
}

std::unique_ptr<CLI::App> MakeApp(Options& options, std::vector<std::string>& inputs) {
  auto app = std::make_unique<CLI::App>(kDescription, "heatclust");
  app->formatter(std::make_shared<HelpLayout>());
  app->set_help_flag();  // ours, so that --help runs through the same path
  app->footer(kFooter);
  app->allow_extras();  // unknown options are reported below, in our words
  DeclareOptions(*app, options);
  app->add_option("INPUT", inputs, "the table to read; \"-\" for standard input")->type_name("");
  // Each pair gives the same tree's cut; which one applies must not depend
  // on the order the options are declared in.
  app->get_option("--row-k")->excludes("--row-cut");
  app->get_option("--col-k")->excludes("--col-cut");
  // Precomputed dissimilarities leave nothing for a metric to measure.
  app->get_option("--row-distances")->excludes("--row-metric");
  app->get_option("--col-distances")->excludes("--col-metric");
  return app;
}

}  // namespace

std::string UsageText() {
  Options options;
  std::vector<std::string> inputs;
  return MakeApp(options, inputs)->help();
}

Options ParseOptions(int argc, const char* const* argv) {
  Options options;
  std::vector<std::string> inputs;
  const auto app = MakeApp(options, inputs);
  std::vector<std::string> args(argv + 1, argv + argc);
  // After "--" every argument is an input, even one that starts with '-'.
  const std::size_t end_of_options = CheckSpellings(*app, args);
  std::vector<std::string> after(
      args.begin() + static_cast<std::ptrdiff_t>(std::min(end_of_options + 1, args.size())),
      args.end());
  args.resize(end_of_options);
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    app->parse(args);
  } catch (const CLI::ParseError& error) {
    throw InputError(Usage(Printable(error.what())));
  }
  const std::vector<std::string> unknown = app->remaining();
  if (!unknown.empty()) throw InputError(Usage("unknown option " + Quoted(unknown.front())));
  if (options.help || options.version) return options;
  inputs.insert(inputs.end(), after.begin(), after.end());
  Finish(options, inputs);
  return options;
}

}  // namespace heatclust::cli
