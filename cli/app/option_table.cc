// SPDX-License-Identifier: MIT
#include "cli/app/option_table.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/app/option_words.h"
#include "cli/base/input_error.h"
#include "cli/base/number_format.h"
#include "cli/base/printable.h"
#include "cli/view/branch_colours.h"
#include "cli/view/label_links.h"
#include "cli/view/label_selection.h"

namespace heatclust::cli {
namespace {

// --label-font (pixels) and --label-size (points) set the one size.
constexpr char kOneLabelSize[] =
    "--label-font and --label-size both set the labels' size: give one";

}  // namespace

// Only builds the text; throwing it, here as an InputError, is left to the caller. The hint goes
// on a line of its own, after the problem.
std::string Usage(const std::string& problem) {
  return problem + "\n(run 'heatclust --help' for the options)";
}

namespace {

// A number of either sign with no limits. from_chars ignores the locale, so the decimal mark is a
// point on every system, and it skips no leading blanks.
double ParseFinite(const std::string& option, const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Three checks are needed. The error code catches text that is no number and values too large
  // for a double, such as 1e999; the end pointer catches a rest, as in "1.5x"; isfinite catches
  // "inf" and "nan", which from_chars reads as numbers.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw InputError(Usage(option + " needs a finite number, not " + Quoted(text)));
  }
  return value;
}

// A number from `low` to `high`, fractions allowed.
double ParseRange(const std::string& option, const std::string& text, double low, double high) {
  // Both limits belong to the range. They are printed by ShortestText in the message, so the
  // message follows the limits the caller passes.
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The comparisons are written negated so that NaN is refused: "nan" parses, but NaN >= low is
  // false, hence !(value >= low) is true. With value < low || value > high it would get through.
  if (error != std::errc() || end != text.data() + text.size() || !(value >= low) ||
      !(value <= high)) {
    throw InputError(Usage(option + " needs a number from " + ShortestText(low) + " to " +
                           ShortestText(high) + ", not " + Quoted(text)));
  }
  return value;
}

// The upper end is only what an int holds: how many leaves the tree has is not known while options
// are parsed, so a count above it passes here.
int ParseCount(const std::string& option, const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "3.0" stops at the point and "3 " at the blank, so both are refused by the end pointer;
  // 99999999999 is refused by the error code, as it does not fit an int.
  if (error != std::errc() || end != text.data() + text.size() || value < 1) {
    throw InputError(
        Usage(option + " needs a whole number of clusters, 1 or more, not " + Quoted(text)));
  }
  return value;
}

// The value of `option` among `choices`, or a usage error listing them.
template <class T>
T ParseChoice(const std::string& option, const std::string& text,
              const std::vector<std::pair<const char*, T>>& choices) {
  // The list of names grows while the search runs and is used only when nothing matched. For yes,
  // no and auto it becomes "yes, no or auto": a comma before each middle name, "or" before the
  // last, nothing before the first.
  std::string names;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The match is exact, capitals included, and the first equal name wins.
    if (text == choices[i].first) return choices[i].second;
    if (i > 0) names += i + 1 == choices.size() ? " or " : ", ";
    names += choices[i].first;
  }
  throw InputError(Usage(option + " takes " + names + ", not " + Quoted(text)));
}

// A label link template, or a usage error saying why it cannot be one.
std::string ParseLinkTemplate(const std::string& option, const std::string& text) {
  // LinkTemplateProblem gives an empty string for a usable template, otherwise a phrase worded to
  // follow the option's name. The template itself is returned unchanged, with {label} still in it.
  const std::string problem = LinkTemplateProblem(text);
  if (!problem.empty()) throw InputError(Usage(option + " " + problem + ", not " + Quoted(text)));
  return text;
}

// Shared by --header and --row-names, so that both take the same three words.
Presence ParsePresence(const std::string& option, const std::string& text) {
  return ParseChoice<Presence>(
      option, text, {{"yes", Presence::kYes}, {"no", Presence::kNo}, {"auto", Presence::kAuto}});
}

// The words stand for characters that are awkward to type in a shell. Each word is tested before
// the single-character rule, which also lets a real tab character through.
char ParseDelimiter(const std::string& text) {
  // The second form is two characters, a backslash and a t, which is what a quoted \t reaches the
  // program as.
  if (text == "tab" || text == "\\t") return '\t';
  if (text == "comma") return ',';
  if (text == "semicolon") return ';';
  if (text == "space" || text == " ") return ' ';
  // The double quote and the line ends are refused because they already have a meaning in a
  // delimited file. The size is counted in bytes, so a character that UTF-8 writes in several
  // bytes is refused too.
  if (text.size() == 1 && text[0] != '"' && text[0] != '\n' && text[0] != '\r') return text[0];
  throw InputError(Usage("--delimiter takes one character, tab, comma, semicolon or space, not " +
                         Quoted(text)));
}

// Used for the help of --colormap and for its error message, so both list the same maps.
std::string MapNames() {
  std::string names;
  for (const auto& name : ColorMap::Names()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

// The first member of the result stands for gaps between rows, the second for gaps between
// columns.
GapChoice ParseGaps(const std::string& option, const std::string& text) {
  if (text == "rows") return {true, false};
  if (text == "columns") return {false, true};
  if (text == "both") return {true, true};
  if (text == "none") return {false, false};
  throw InputError(Usage(option + " takes rows, columns, both or none, not " + Quoted(text)));
}

// Looks the name up in both tables and stores a code for each way of clustering, since --two-way
// is a separate option and this function does not know whether it is given. "average" stores 1 and
// 4, "ward" 0 and 8, "ward.D" -1 and 1.
void SetMethod(Options& options, const std::string& name) {
  // A copy of agglomerative/internal/linkage.h's codes, checked with the
  // others by tests/interface/copies_agree_test.py.
  static const std::map<std::string, int> kMethods = {
      {"ward", 0}, {"average", 1}, {"centroid", 2}, {"single", 4}, {"complete", 5}};
  // ClusterDistances' codes, as interface/heatclust.h lists them (copies:
  // LINKAGES in the Python package, python/heatclust/, and
  // .heatclust_linkages in the R package, r/heatclust/R/; all three checked
  // by tests/interface/copies_agree_test.py).
  static const std::map<std::string, int> kLinkages = {
      {"ward.D", 1},   {"single", 2}, {"complete", 3}, {"average", 4},
      {"mcquitty", 5}, {"median", 6}, {"centroid", 7}, {"ward.D2", 8}};
  const auto two_way = kMethods.find(name);
  const auto one_way = kLinkages.find(name);
  // Ward's minimum-variance method, as scipy and seaborn mean "ward", when
  // each dimension is clustered on its own; the two-way clustering's own
  // Ward rule under --two-way.
  const bool ward = name == "ward";
  // A name in either table is accepted here. Whether it suits the way of clustering that is
  // finally chosen cannot be told yet.
  if (two_way == kMethods.end() && one_way == kLinkages.end()) {
    throw InputError(Usage("unknown linkage method " + Quoted(name) +
                           " (average, complete, single, centroid, ward, mcquitty, median, "
                           "ward.D, ward.D2)"));
  }
  options.clustering.method_name = name;
  // -1 marks a linkage that the two-way clustering does not have, such as mcquitty or median.
  options.clustering.method_code = two_way == kMethods.end() ? -1 : two_way->second;
  // one_way may be dereferenced because "ward" is the one name of kMethods that kLinkages lacks,
  // and it takes the other branch. A name added to kMethods therefore needs an entry in kLinkages
  // or a case of its own here.
  options.clustering.linkage_code = ward ? kLinkages.at("ward.D2") : one_way->second;
}

// RowDistances' codes, as interface/heatclust.h lists them (copies: METRICS
// in python/heatclust/, .heatclust_metrics in r/heatclust/R/; all three
// checked by tests/interface/copies_agree_test.py).
const std::vector<std::pair<const char*, int>>& Metrics() {
  // Built once, on the first call. The order of the entries is the order in which an error message
  // lists the names.
  static const std::vector<std::pair<const char*, int>> kMetrics = {
      {"euclidean", 0},   {"sqeuclidean", 1},    {"manhattan", 2}, {"maximum", 3},
      {"correlation", 4}, {"abscorrelation", 5}, {"spearman", 6},  {"cosine", 7}};
  return kMetrics;
}

void SetMetric(DimensionRequest& dimension, const std::string& option, const std::string& name) {
  // Runs before the name is stored: an unknown metric throws here and leaves the request as it
  // was, so code and name stay a matching pair.
  dimension.metric_code = ParseChoice<int>(option, name, Metrics());
  dimension.metric_name = name;
}

// The cores this process may run on: its affinity mask, which is what a
// container or `taskset` leaves it, not the machine's count.
int UsableCores() {
  // The set has a fixed size of 1024 processors, and CPU_ZERO clears it before the kernel fills it
  // in.
  cpu_set_t set;
  CPU_ZERO(&set);
  // Process number 0 means the calling thread. The call fails, for instance, when the kernel's
  // mask is larger than the set; one thread is then the fallback.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

// Unlike ParseCount, this accepts 0. Nothing here compares the number with the usable cores, so a
// larger one is kept as given.
int ParseThreads(const std::string& option, const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    throw InputError(
        Usage(option + " needs a whole number of threads, 0 or more, not " + Quoted(text)));
  }
  // Both 0 and 1 give 1, so code that reads the thread count need not handle zero.
  return std::max(value, 1);  // below 2, one thread
}

// Declares the options on `app`; each one in one place: its names, what it
// shows in --help, its default, and how its value is checked and applied.
// A value option with a default applies that default at once, so the help
// text and the behaviour cannot disagree.
class OptionTable {
 public:
  // Keeps references only. The callbacks handed to `app` refer to `options` as well, so it must
  // stay alive until parsing is over, while the table may go earlier.
  OptionTable(CLI::App& app, Options& options) : app_(app), options_(options) {}

  // The callback runs only when the flag is given, so a flag has no default here: what holds
  // without it is whatever Options starts with.
  void Flag(const char* names, const char* help, const std::function<void(Options&)>& apply) {
    Options& options = options_;  // the table itself ends before parsing
    // `apply` is captured by copy because the parameter refers to a std::function that is usually
    // a temporary, gone when this call returns. The new option goes into last_ for the calls that
    // refine it.
    last_ = app_.add_flag_callback(
                    names, [&options, apply] { apply(options); }, help)
                ->group(group_);
  }

  // `apply` receives the option's long name (for messages) and its value.
  void Value(const char* names, const char* type, const std::string& help,
             const std::string& default_value,
             const std::function<void(Options&, const std::string&, const std::string&)>& apply) {
    // The callback needs the option's long name, known once it exists.
    auto name = std::make_shared<std::string>();
    // As in Flag, the callback captures this reference to the options and not `this`, which would
    // dangle once the table is gone.
    Options& options = options_;
    // The callback holds the shared string, not a copy of it: at this point the string is still
    // empty, and the name is filled in right after the option is created.
    CLI::Option* option = app_.add_option_function<std::string>(
        names,
        [&options, name, apply](const std::string& value) {
          // Refusing an empty value here, for every value option at once, lets the apply functions
          // rely on at least one character. --cdt does so when it looks at the last character of
          // its value.
          if (value.empty()) throw InputError(Usage(*name + " needs a value, not an empty one"));
          apply(options, *name, value);
        },
        help);
    *name = option->get_name();
    std::string text = help;
    // The default takes the same path as a value from the user, so it must pass the same checks;
    // one that fails them throws while the options are being declared. Parsing comes later and
    // overwrites it. An empty string means that there is no default to apply or show.
    if (!default_value.empty()) {
      apply(options_, *name, default_value);
      text += " (default: " + default_value + ")";
    }
    option->description(text);
    // The type name is the placeholder that --help prints after the option, and the group is the
    // heading it is listed under.
    option->type_name(type)->group(group_);
    last_ = option;
  }

  // The option declared last is how the user asks for `what`.
  void Names(Asked what) { NameAsked(what, last_->get_name()); }

  // The option declared last shows `value` as its default, which applies
  // elsewhere (a default that depends on the input, say).
  void ShownDefault(const std::string& value) {
    // Changes the help only. Unlike the default given to Value, nothing is applied, so the options
    // still look as if the user had said nothing.
    last_->description(last_->get_description() + " (default: " + value + ")");
  }

  // The option declared last cannot be given with `other`.
  void Excludes(const char* other) { last_->excludes(other); }

  // Holds for every option declared after it until the next call.
  void Group(const char* group) { group_ = group; }

  // A default that is no fixed text (shown in the option's help instead).
  void Defaults(const std::function<void(Options&)>& apply) { apply(options_); }

 private:
  CLI::App& app_;
  Options& options_;
  // The heading that Flag and Value give to each new option.
  std::string group_;
  // Null until the first option is declared. Names, ShownDefault and Excludes dereference it, so
  // each must come after the Flag or Value call it refers to, with no other declaration in
  // between.
  CLI::Option* last_ = nullptr;
};

// The output, clustering and input groups. Within a group --help keeps the order of declaration,
// so moving an entry moves it in the help. The lambdas capture nothing and change only the Options
// they are given.
void DeclareAll(OptionTable& table) {
  table.Group("output");
  // No default is passed, because it depends on INPUT; the help describes it in words instead.
  table.Value("-o,--output", "FILE",
              "the picture, its format by the extension: .svg, .png, .pdf, .html (default: "
              "INPUT with .svg; \"-\" for standard output, as SVG unless --format says; "
              "required when INPUT is \"-\")",
              "", [](Options& o, const std::string&, const std::string& v) { o.picture_path = v; });
  // Kept apart from the output path, so the two options do not depend on each other's order.
  table.Value("--format", "FORMAT", "svg, png, pdf or html, whatever the extension says", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.picture.asked_format = ParseChoice<Format>(name, v,
                                                             {{"svg", Format::kSvg},
                                                              {"png", Format::kPng},
                                                              {"pdf", Format::kPdf},
                                                              {"html", Format::kHtml}});
              });
  // The help spells out the limits as text while the check uses the constants, so a change to one
  // needs a change to the other. The same goes for --height and --dpi.
  table.Value("--width", "PIXELS",
              "the whole picture's width, 200 to 30000 (default: from the cells, up to 48 "
              "wide)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                o.picture.width = ParseRange(name, v, kMinPictureSize, kMaxPictureSize);
              });
  // Ties the option above to the setting it controls. Another declaration between the two would
  // give that setting the wrong name.
  table.Names(Asked::kWidth);
  table.Value("--height", "PIXELS",
              "the whole picture's height, 200 to 30000 (default: from the cells, up to 18 "
              "high)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                o.picture.height = ParseRange(name, v, kMinPictureSize, kMaxPictureSize);
              });
  table.Names(Asked::kHeight);
  // At 96 a PNG has one pixel per picture pixel; 192 doubles it in both directions, for four times
  // as many pixels.
  table.Value("--dpi", "DPI",
              "PNG pixels per inch, 10 to 1200, at 96 picture pixels to the inch; also the "
              "cell image's resolution in SVG and PDF",
              "96", [](Options& o, const std::string& name, const std::string& v) {
                o.picture.dpi = ParseRange(name, v, kMinDpi, kMaxDpi);
              });
  table.Names(Asked::kDpi);
  // Only the mode is stored. Auto cannot be settled here, since the number of cells is not known
  // before the input is read.
  table.Value("--cells", "HOW",
              "auto, vector (one element per cell) or image (one embedded image); auto is "
              "image above 10000 cells",
              "auto", [](Options& o, const std::string& name, const std::string& v) {
                o.picture.cells = ParseChoice<CellMode>(name, v,
                                                        {{"auto", CellMode::kAuto},
                                                         {"vector", CellMode::kVector},
                                                         {"image", CellMode::kImage}});
              });
  table.Value("--json", "FILE",
              "also write the clustering as JSON: merges, heights, leaf orders, cluster "
              "memberships at the cuts",
              "", [](Options& o, const std::string&, const std::string& v) { o.json_path = v; });
  table.Value("--csv", "FILE", "also write the matrix in leaf order as CSV", "",
              [](Options& o, const std::string&, const std::string& v) { o.csv_path = v; });
  // The template is checked while the options are parsed, so a bad address is reported before any
  // clustering is done.
  table.Value("--row-link", "URL",
              "on the page (-o map.html), each row label links to URL, an http or https "
              "address in which {label} stands for the label, percent-encoded",
              "", [](Options& o, const std::string& name, const std::string& v) {
                o.view.label_links.rows = ParseLinkTemplate(name, v);
              });
  table.Value("--col-link", "URL", "the column labels' links, likewise", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.view.label_links.cols = ParseLinkTemplate(name, v);
              });
  table.Flag("-q,--quiet", "no progress or notes on standard error",
             [](Options& o) { o.quiet = true; });

  table.Group("clustering");
  // The default goes through SetMethod during declaration, so without -m the options already hold
  // "average" with the codes 1 and 4.
  table.Value("-m,--method", "NAME",
              "linkage: average, complete, single, centroid, ward (Ward's minimum variance, "
              "R's ward.D2; under --two-way the two-way clustering's Ward), mcquitty, median, "
              "ward.D, ward.D2",
              "average",
              [](Options& o, const std::string&, const std::string& v) { SetMethod(o, v); });
  // Sets its own marker and does not touch the one of --independent. Neither flag excludes the
  // other here, so giving both can be told apart from giving one.
  table.Flag("--two-way",
             "cluster rows and columns together in one two-way agglomeration, each pass "
             "merging the closer of the best row pair and the best column pair, on Euclidean "
             "distances with cluster means, instead of each dimension on its own",
             [](Options& o) { o.two_way_given = true; });
  table.Names(Asked::kTwoWay);
  table.Flag("--independent",
             "cluster each dimension on its own from its dissimilarities, as R's "
             "hclust(dist(x, metric), method) does: the default, named; missing values are "
             "skipped pair by pair",
             [](Options& o) { o.independent_given = true; });
  // Only the path is kept; the file is not opened during parsing. This is so for each option below
  // that takes a FILE.
  table.Value("--row-tree", "FILE",
              "the rows' tree, given: Newick with branch lengths, or the JSON of --json; its "
              "leaves are the row names",
              "", [](Options& o, const std::string&, const std::string& v) {
                o.clustering.row_tree_path = v;
              });
  table.Value(
      "--col-tree", "FILE", "the columns' tree, given, likewise", "",
      [](Options& o, const std::string&, const std::string& v) { o.clustering.col_tree_path = v; });
  static_assert(kDataSingleFrom == 5000, "--memory's help gives the size");
  // The combinations that the data path supports are not checked here, because the method and the
  // metrics are options of their own and may not have been applied yet.
  table.Value("--memory", "PATH",
              "where a dimension clustered on its own keeps its dissimilarities: stored (the "
              "n(n-1)/2 triangle), data (computed as needed from the matrix, for single, "
              "ward.D2 with euclidean, centroid and median with sqeuclidean) or auto: data when "
              "the triangle would not fit in memory, and for single linkage from 5,000 items "
              "on, where it is faster",
              "auto", [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.memory = ParseChoice<MemoryPath>(name, v,
                                                              {{"auto", MemoryPath::kAuto},
                                                               {"stored", MemoryPath::kStored},
                                                               {"data", MemoryPath::kData}});
              });
  table.Names(Asked::kMemory);
  // Goes into o.both and not into the two dimensions, so it cannot overwrite what --row-metric or
  // --col-metric stored, whatever the order. The euclidean default is named in the help but not
  // applied, which leaves o.both untouched when the option is absent.
  table.Value("--metric", "NAME",
              "the dissimilarity of both dimensions: euclidean, sqeuclidean, manhattan, "
              "maximum, correlation, abscorrelation, spearman, cosine (default: euclidean)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                SetMetric(o.both, name, v);
              });
  // For example, "--row-metric correlation" stores code 4 and the name in the rows' request and
  // leaves the columns' request alone.
  table.Value("--row-metric", "NAME", "the rows' dissimilarity (overrides --metric)", "",
              [](Options& o, const std::string& name, const std::string& v) {
                SetMetric(o.clustering.row, name, v);
              });
  table.Value("--col-metric", "NAME", "the columns' dissimilarity (overrides --metric)", "",
              [](Options& o, const std::string& name, const std::string& v) {
                SetMetric(o.clustering.col, name, v);
              });
  // For 4 rows the file holds either a 4 by 4 matrix or 4 * 3 / 2 = 6 values.
  table.Value("--row-distances", "FILE",
              "the rows' dissimilarities, precomputed: a square matrix (R's lower triangle "
              "is used) or the r(r-1)/2 values of R's dist in one row or column",
              "", [](Options& o, const std::string&, const std::string& v) {
                o.clustering.row.distances_path = v;
              });
  table.Names(Asked::kRowDistances);
  table.Value("--col-distances", "FILE", "the columns' dissimilarities, precomputed, likewise", "",
              [](Options& o, const std::string&, const std::string& v) {
                o.clustering.col.distances_path = v;
              });
  table.Names(Asked::kColDistances);
  // No option here turns the tree on again; the flag can only switch it off.
  table.Flag("--no-row-tree", "keep the rows in input order, with no dendrogram",
             [](Options& o) { o.clustering.row.tree = false; });
  table.Flag("--no-col-tree", "keep the columns in input order, with no dendrogram",
             [](Options& o) { o.clustering.col.tree = false; });
  // Flipping a merge swaps its two sides, which moves leaves but changes neither the clusters nor
  // the heights. A tree of n leaves has n - 1 merges and so 2^(n-1) such orders, 8 for 4 leaves.
  table.Flag("--optimal-order",
             "flip each tree's merges into the leaf order with the least sum of "
             "dissimilarities between neighbours",
             [](Options& o) { o.clustering.optimal_order = true; });
  table.Names(Asked::kOptimalOrder);
  table.Value(
      "-s,--scale", "WHICH",
      "z-scores by row, by column, or none; applied before clustering and drawing", "none",
      [](Options& o, const std::string& name, const std::string& v) {
        o.clustering.scaling = ParseChoice<Scaling>(
            name, v,
            {{"row", Scaling::kRow}, {"column", Scaling::kColumn}, {"none", Scaling::kNone}});
      });
  table.Names(Asked::kScale);
  // Replaces the whole cut: no height, a count, and true. --row-cut fills the same member the
  // other way round, so a height and a count are not held together, and the callback that runs
  // last decides.
  table.Value("--row-k", "K", "cut the row tree into K clusters", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.row_cut = {std::nullopt, ParseCount(name, v), true};
              });
  // Shown and not applied: running the callback with the default would store the same true as a
  // count typed by the user, and the two could no longer be told apart.
  table.ShownDefault(std::to_string(kDefaultRowClusters));
  table.Names(Asked::kRowK);
  table.Value("--col-k", "K", "cut the column tree into K clusters", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.col_cut = {std::nullopt, ParseCount(name, v), true};
              });
  table.ShownDefault(std::to_string(kDefaultColumnClusters));
  table.Names(Asked::kColK);
  // Any finite height passes, zero and negative ones included; how it relates to the tree's own
  // heights is not known yet.
  table.Value("--row-cut", "HEIGHT", "cut the row tree at HEIGHT instead", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.row_cut = {ParseFinite(name, v), std::nullopt, true};
              });
  table.Value("--col-cut", "HEIGHT", "cut the column tree at HEIGHT instead", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.col_cut = {ParseFinite(name, v), std::nullopt, true};
              });
  // The one accepted word maps to true, so ParseChoice can only return true or throw. Without the
  // option the member keeps its initial value.
  table.Value("--impute", "row-mean",
              "replace missing cells (empty, NA, NaN) by the mean of their row; without it "
              "they are skipped pair by pair, or refused under --two-way",
              "", [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.impute_row_mean = ParseChoice<bool>(name, v, {{"row-mean", true}});
              });
  table.Names(Asked::kImpute);

  // Literal heights stay in rising order: after a height of 7, a merge at distance 6.4 is given 8.
  // Under "distance" it keeps 6.4, below the merge before it.
  table.Value("--heights", "distance|literal",
              "under --two-way, what the trees' heights are: each merge's distance, or the "
              "library's literal heights (the previous height held in 32 bits, a merge below "
              "it lifted to previous + 1)",
              "distance", [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.heights = ParseChoice<Heights>(
                    name, v, {{"distance", Heights::kDistance}, {"literal", Heights::kLiteral}});
              });
  // Set during declaration, so --threads overrides it at parsing. The count differs between
  // machines, which is why the help describes it in words.
  table.Defaults([](Options& o) { o.clustering.threads = UsableCores(); });
  table.Value("--threads", "N",
              "the most threads reading and clustering may use (default: the cores "
              "this process may run on)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.threads = ParseThreads(name, v);
              });

  table.Group("input");
  // Without the option read.delimiter is left untouched, and the choice falls to the order given
  // in the help: a first line "a;b,c" is split at the semicolon.
  table.Value(
      "-d,--delimiter", "C",
      "field delimiter: a character, tab, comma, semicolon or space (runs of blanks, as R's "
      "write.table); default: the first of tab, semicolon, comma, space in the first line",
      "", [](Options& o, const std::string&, const std::string& v) {
        o.read.delimiter = ParseDelimiter(v);
      });
  // Auto is stored as such, because it depends on the delimiter, which may itself be found only
  // when the file is read.
  table.Value(
      "--decimal", "point|comma|auto",
      "the decimal mark; auto: a comma in files separated by semicolons, else a point", "auto",
      [](Options& o, const std::string& name, const std::string& v) {
        o.read.decimal = ParseChoice<Decimal>(
            name, v,
            {{"point", Decimal::kPoint}, {"comma", Decimal::kComma}, {"auto", Decimal::kAuto}});
      });
  table.Names(Asked::kDecimal);
  // A first line "gene,s1,s2" is a header under auto, since s1 is not a number; "g1,3,4" is data.
  table.Value("--header", "yes|no|auto",
              "first line holds column names; auto: yes when a field after the first is not a "
              "number, or when it is quoted as R quotes names",
              "auto", [](Options& o, const std::string& name, const std::string& v) {
                o.read.header = ParsePresence(name, v);
              });
  table.Names(Asked::kHeader);
  table.Value("--row-names", "yes|no|auto",
              "first field holds row names; auto: yes when it is not a number", "auto",
              [](Options& o, const std::string& name, const std::string& v) {
                o.read.row_names = ParsePresence(name, v);
              });
  // Only sets a marker; printing and exiting are left to whoever reads it. CLI11 gives an App a
  // help flag with these same names, and a second option of one name is refused, so `app` must
  // arrive here without the built-in one.
  table.Flag("-h,--help", "show this help and exit", [](Options& o) { o.help = true; });
  table.Flag("--version", "show the version and exit", [](Options& o) { o.version = true; });
}

// The groups about the picture's look, and the tree exports. It opens with a Group call of its
// own; without that, the first options would be listed under the last heading of DeclareAll.
void DeclareView(OptionTable& table) {
  table.Group("colour scale");
  // The default name passes through the same lookup, so a kDefaultColorMap that ColorMap::Find
  // does not know would throw on every start.
  table.Value(
      "--colormap", "NAME",
      "colours of the cells: " + MapNames() + "; _r reverses any; rdbu_r is blue low, red high",
      std::string(kDefaultColorMap),
      [](Options& o, const std::string& option, const std::string& value) {
        const auto map = ColorMap::Find(value);
        if (!map) {
          throw InputError(
              Usage(option + ": unknown colour map " + Quoted(value) + " (" + MapNames() + ")"));
        }
        // Stores the name that the map itself reports, not the text as typed.
        o.view.colormap = map->name();
      });
  // Only finiteness is checked. The low and high ends are not compared here, since either may be
  // given alone and the other then comes from the data.
  table.Value("--vmin", "X", "the value at the low end of the colour map; lower values are clipped",
              "", [](Options& o, const std::string& option, const std::string& v) {
                o.view.scale.vmin = ParseFinite(option, v);
              });
  table.Names(Asked::kVmin);
  table.Value("--vmax", "X", "the value at the high end; higher values are clipped", "",
              [](Options& o, const std::string& option, const std::string& v) {
                o.view.scale.vmax = ParseFinite(option, v);
              });
  table.Names(Asked::kVmax);
  table.Value("--center", "X",
              "the value at the middle of the colour map (default: 0 for z-scores under a "
              "diverging map)",
              "", [](Options& o, const std::string& option, const std::string& v) {
                o.view.scale.center = ParseFinite(option, v);
              });
  table.Names(Asked::kCenter);
  table.Flag("--robust", "limits not given are the 2nd and 98th percentiles (the default)",
             [](Options& o) { o.view.scale.robust = true; });
  // Writes the same member as --robust. If both could be given, the result would hang on the order
  // of the callbacks, hence the exclusion that follows.
  table.Flag("--no-robust", "limits not given are the minimum and maximum",
             [](Options& o) { o.view.scale.robust = false; });
  // CLI11 looks the other option up by name at once, so --robust must already be declared. The
  // exclusion works in both directions, so it is stated once.
  table.Excludes("--robust");

  table.Group("annotations and labels");
  // The path is enough here: row names are matched only when the table has been read.
  table.Value(
      "--row-annotations", "FILE",
      "tracks beside the rows: a CSV or TSV, first column row names, one column a track", "",
      [](Options& o, const std::string&, const std::string& v) { o.view.row_annotations = v; });
  table.Names(Asked::kRowAnnotations);
  table.Value(
      "--col-annotations", "FILE", "tracks above the columns, likewise", "",
      [](Options& o, const std::string&, const std::string& v) { o.view.col_annotations = v; });
  table.Names(Asked::kColAnnotations);
  table.Value(
      "--annotation-colors", "FILE", "colours for categories: lines track,category,#rrggbb", "",
      [](Options& o, const std::string&, const std::string& v) { o.view.annotation_colors = v; });
  // The text is stored unsplit, with a leading @ still in place; the names are looked up later,
  // when the table's rows are known.
  table.Value("--label-rows", "NAMES",
              "label only these rows: NAME,NAME,... or @FILE with one name a line", "",
              [](Options& o, const std::string&, const std::string& v) { o.view.label_rows = v; });
  table.Names(Asked::kLabelRows);
  table.Value("--label-cols", "NAMES", "label only these columns, likewise", "",
              [](Options& o, const std::string&, const std::string& v) { o.view.label_cols = v; });
  table.Names(Asked::kLabelCols);
  table.Value("--label-chars", "N", "cut labels to N characters",
              std::to_string(kDefaultLabelChars),
              [](Options& o, const std::string& option, const std::string& v) {
                // ParseRange allows fractions, so whole numbers need the check that follows: 12.5
                // is refused, while "12.0" and "1e2" pass as 12 and 100. The upper limit of 1000
                // keeps the cast to int within range.
                const double chars = ParseRange(option, v, 1, 1000);
                if (chars != std::floor(chars)) {
                  throw InputError(Usage(option + " needs a whole number, not " + Quoted(v)));
                }
                o.view.label_chars = static_cast<int>(chars);
              });
  table.Value("--label-font", "PX", "font size of the labels (default: from the cell size)", "",
              [](Options& o, const std::string& option, const std::string& v) {
                // Both size options write label_font, and neither has a default, so a value above
                // 0 means that one of them has already been applied. A default on either would
                // make the other one throw each time it is used.
                if (o.view.label_font > 0) throw InputError(Usage(kOneLabelSize));
                o.view.label_font = ParseRange(option, v, 1, 200);
              });

  table.Group("picture layout");
  // Any text but an empty one is taken; Value refuses the empty one.
  table.Value("--title", "TEXT",
              "the picture's title (default: the input's file name, its size and how it was "
              "clustered)",
              "", [](Options& o, const std::string&, const std::string& v) { o.title = v; });
  table.Value("--label-size", "PT",
              "font size of the labels in points, 5 to 150 (--label-font in pixels); labels "
              "that would overlap are drawn smaller, with a note (default: from the cell size)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                // The counterpart of the check in --label-font, so the conflict is found whichever
                // callback runs first.
                if (o.view.label_font > 0) throw InputError(Usage(kOneLabelSize));
                // Points to pixels at 96 pixels and 72 points to the inch: 12 points are 16
                // pixels, and the upper limit of 150 gives 200, the same as for --label-font. The
                // product is formed first, in double; written as (96 / 72), the factor would be an
                // integer division giving 1.
                o.view.label_font = ParseRange(name, v, 5, 150) * 96 / 72;
              });
  // The angles are matched as words, so "45" is taken and "45.0" is not.
  table.Value("--col-label-angle", "DEGREES",
              "column labels read upwards (90), slanted (45) or horizontally (0, each within "
              "its column's width)",
              "90", [](Options& o, const std::string& name, const std::string& v) {
                o.view.layout.column_labels = ParseChoice<LabelAngle>(
                    name, v,
                    {{"90", LabelAngle::k90}, {"45", LabelAngle::k45}, {"0", LabelAngle::k0}});
              });
  table.Value("--legend", "WHERE",
              "the colour scale and the tracks' keys: right, top, bottom or none", "right",
              [](Options& o, const std::string& name, const std::string& v) {
                o.view.layout.legend = ParseChoice<LegendPlace>(name, v,
                                                                {{"right", LegendPlace::kRight},
                                                                 {"top", LegendPlace::kTop},
                                                                 {"bottom", LegendPlace::kBottom},
                                                                 {"none", LegendPlace::kNone}});
              });

  // Takes either the name of a colour set or "annotation:" followed by a track's name.
  table.Value("--branch-colors", "NAME",
              "the dendrograms' cluster colours below the cut: okabe-ito, tol-muted (both "
              "colour-blind safe) or rainbow; or annotation:TRACK, each branch in the colour "
              "of the value its leaves share in that annotation track (black where they "
              "differ)",
              "okabe-ito", [](Options& o, const std::string& name, const std::string& v) {
                const std::string prefix = "annotation:";
                // Something must follow the colon: "annotation:stage" gives the track "stage",
                // while a bare "annotation:" falls through to ParseChoice and is refused there.
                if (v.compare(0, prefix.size(), prefix) == 0 && v.size() > prefix.size()) {
                  // The track is not looked up here, as the annotation files have not been read.
                  o.view.branches = BranchColouring{BranchSet::kOkabeIto, v.substr(prefix.size())};
                  return;
                }
                // The last entry is there for the error message, which lists every choice. It
                // cannot match, since the text "annotation:TRACK" has already been taken above as
                // a track named TRACK. An empty track name goes with a plain colour set.
                const BranchSet set =
                    ParseChoice<BranchSet>(name, v,
                                           {{"okabe-ito", BranchSet::kOkabeIto},
                                            {"tol-muted", BranchSet::kTolMuted},
                                            {"rainbow", BranchSet::kRainbow},
                                            {"annotation:TRACK", BranchSet::kOkabeIto}});
                o.view.branches = BranchColouring{set, ""};
              });
  table.Names(Asked::kBranchColors);

  // Only the track's name is stored, so the option does not depend on coming after
  // --row-annotations.
  table.Value("--row-split", "TRACK",
              "split the rows into groups by this track of --row-annotations: each group "
              "clustered on its own, drawn as its own block with its own tree, gaps between",
              "", [](Options& o, const std::string&, const std::string& v) {
                o.clustering.row_split.track = v;
              });
  table.Names(Asked::kRowSplit);
  table.Value("--col-split", "TRACK", "split the columns likewise, by --col-annotations", "",
              [](Options& o, const std::string&, const std::string& v) {
                o.clustering.col_split.track = v;
              });
  table.Names(Asked::kColSplit);
  // With groups A, B and C in order of appearance, the value "C" gives the order C, A, B. The
  // names are split here but cannot yet be compared with the groups.
  table.Value("--row-split-order", "VALUES",
              "the row groups' order: VALUE,VALUE,...; groups not named follow in the order "
              "they first appear (the default for all)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.row_split.order = ParseNameList(name, v);
              });
  table.Names(Asked::kRowSplitOrder);
  table.Value("--col-split-order", "VALUES", "the column groups' order, likewise", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.clustering.col_split.order = ParseNameList(name, v);
              });
  table.Names(Asked::kColSplitOrder);

  table.Group("cells");
  // Without the option view.gaps is left as it was; "none" writes false for both dimensions.
  table.Value("--gaps", "WHICH", "gaps between the clusters at the cut: rows, columns, both, none",
              "", [](Options& o, const std::string& option, const std::string& v) {
                o.view.gaps = ParseGaps(option, v);
              });
  // The constant is turned into text and parsed back like a user's value, so it must lie between 0
  // and 100. A size of 0 is allowed.
  table.Value("--gap-size", "PX", "width of each gap", ShortestText(kDefaultGapSize),
              [](Options& o, const std::string& option, const std::string& v) {
                o.view.gap_size = ParseRange(option, v, 0, 100);
              });
  table.Flag("--numbers", "write each cell's value in it",
             [](Options& o) { o.view.numbers = true; });
  table.Value("--number-format", "FMT",
              "printf-like format of those numbers: one %f, %e or %g conversion",
              kDefaultNumberFormat, [](Options& o, const std::string&, const std::string& v) {
                (void)NumberFormat::Parse(v);
                // The parsed format is dropped: Parse runs only for its check, so that a bad
                // format is reported now, and the text itself is what is kept.
                o.view.number_format = v;
              });
  table.Names(Asked::kNumberFormat);

  table.Group("tree exports");
  // Independent of --json and --cdt: each export has a path of its own, and several can be asked
  // for in one run.
  table.Value(
      "--row-newick", "FILE", "also write the row tree in Newick format", "",
      [](Options& o, const std::string&, const std::string& v) { o.tree_exports.row_newick = v; });
  table.Value(
      "--col-newick", "FILE", "also write the column tree in Newick format", "",
      [](Options& o, const std::string&, const std::string& v) { o.tree_exports.col_newick = v; });
  table.Value(
      "--cdt", "PREFIX",
      "also write PREFIX.cdt, PREFIX.gtr and PREFIX.atr for tree viewers of expression "
      "data",
      "", [](Options& o, const std::string& option, const std::string& v) {
        // The prefix is the start of three file names: one that ends
        // in a folder would make hidden files (".cdt") inside it.
        const std::string last = v.substr(v.find_last_of('/') + 1);
        // `last` is the part after the final slash, or the whole value when there is none, since
        // npos + 1 wraps to 0. "out/run" gives "run" and passes; "out/" gives an empty string and
        // is refused, as are "." and "out/..".
        if (last.empty() || last == "." || last == "..") {
          // The suggestion adds a slash only where one is lacking: "out/" leads to "out/result"
          // and "." to "./result".
          throw InputError(Usage(option + " " + Quoted(v) +
                                 " names a folder, not the start of a file name: give e.g. " +
                                 Quoted(v + (v.back() == '/' ? "" : "/") + "result") +
                                 " for result.cdt, result.gtr and result.atr in it"));
        }
        o.tree_exports.cdt_prefix = v;
      });
}

}  // namespace

// Fills `options` with the defaults at once and the user's values during parsing. Values set
// beforehand are lost for options that have a default, and `options` must not move or end before
// `app` has parsed.
void DeclareOptions(CLI::App& app, Options& options) {
  OptionTable table(app, options);
  // The two calls share one table, so the option names already declared by the first are taken for
  // the second. Their order is also the order of the groups in --help.
  DeclareAll(table);
  DeclareView(table);
}

}  // namespace heatclust::cli
