// SPDX-License-Identifier: MIT
#include "cli/option_table.h"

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

#include "cli/input_error.h"
#include "cli/printable.h"
#include "cli/view/branch_colours.h"

namespace heatclust::cli {

// Puts the pointer to --help on a second line, so `problem` comes without a line end of its own.
// The parsers below pass their messages through it before throwing InputError.
std::string Usage(const std::string& problem) {
  return problem + "\n(run 'heatclust --help' for the options)";
}

namespace {

// Heights may be negative; only the form of the number is checked. from_chars ignores the locale
// and skips no blanks, so "2.5" reads the same everywhere, while " 2.5" and "+2.5" are refused.
double ParseHeight(const std::string& option, const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Catches three cases: no number, or one too large for a double (the error code); text left
  // over, as in "2.5x", where `end` stops at the x; and "inf" or "nan", which from_chars reads
  // without an error.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw InputError(Usage(option + " needs a finite number, not " + Quoted(text)));
  }
  return value;
}

// Both bounds are allowed values: with 5 and 150, "5" and "150" pass and "4.9" is refused.
// Fractions are kept.
double ParseRange(const std::string& option, const std::string& text, double low, double high) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The comparisons are negated because any ordering test against NaN is false: "nan" fails value
  // >= low and is refused, where a plain value < low would let it through. Infinity fails against
  // `high`.
  if (error != std::errc() || end != text.data() + text.size() || !(value >= low) ||
      !(value <= high)) {
    // int() drops a fraction, so the message gives the true limits only while the bounds are whole
    // numbers.
    throw InputError(Usage(option + " needs a number from " + std::to_string(int(low)) + " to " +
                           std::to_string(int(high)) + ", not " + Quoted(text)));
  }
  return value;
}

int ParseCount(const std::string& option, const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "3.5" is read as 3 with `end` at the point, so the leftover test refuses it. "3000000000" does
  // not fit a 32-bit int and sets the error code. "0" and "-2" are read well and fail on value <
  // 1.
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
  // Built up while searching and used only if nothing matches, so the message lists the choices in
  // the order the caller gave them.
  std::string names;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (text == choices[i].first) return choices[i].second;
    // The separator goes in front of each name but the first. With yes, no and auto: i = 1 adds ",
    // " and i = 2, the last, adds " or ", which makes "yes, no or auto". A single choice gets no
    // separator.
    if (i > 0) names += i + 1 == choices.size() ? " or " : ", ";
    names += choices[i].first;
  }
  throw InputError(Usage(option + " takes " + names + ", not " + Quoted(text)));
}

// "auto" is kept as a value of its own here; it can only be settled once the first line of the
// input has been looked at.
Presence ParsePresence(const std::string& option, const std::string& text) {
  return ParseChoice<Presence>(
      option, text, {{"yes", Presence::kYes}, {"no", Presence::kNo}, {"auto", Presence::kAuto}});
}

// Takes no option name, unlike its neighbours: --delimiter is written into the message, so a
// second option using this parser would be misreported.
char ParseDelimiter(const std::string& text) {
  // "\\t" is a backslash and a t, two characters, which is what a shell passes on for a quoted \t.
  // A real tab character is accepted by the one-character rule below.
  if (text == "tab" || text == "\\t") return '\t';
  if (text == "comma") return ',';
  if (text == "semicolon") return ';';
  if (text == "space" || text == " ") return ' ';
  // The size counts bytes, so a character that takes several bytes in UTF-8 is refused. The quote
  // and the line ends are refused because they already delimit fields and records in CSV.
  if (text.size() == 1 && text[0] != '"' && text[0] != '\n' && text[0] != '\r') return text[0];
  throw InputError(Usage("--delimiter takes one character, tab, comma, semicolon or space, not " +
                         Quoted(text)));
}

// Stores two codes for one name, one for the two-way clustering and one for a dimension clustered
// on its own. It also runs for the default method while the options are still being declared,
// before --two-way can have been seen, so it cannot pick between them.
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
  // The two tables number the same names differently: "single" is 4 in the first and 2 in the
  // second. A code from one must not be used with the other.
  const auto two_way = kMethods.find(name);
  const auto one_way = kLinkages.find(name);
  // Ward's minimum-variance method, as scipy and seaborn mean "ward", when
  // each dimension is clustered on its own; the two-way clustering's own
  // Ward rule under --two-way.
  const bool ward = name == "ward";
  // A name is refused only when both tables lack it, and before anything is stored, so a failed
  // call leaves the options as they were.
  if (two_way == kMethods.end() && one_way == kLinkages.end()) {
    throw InputError(Usage("unknown linkage method " + Quoted(name) +
                           " (average, complete, single, centroid, ward, mcquitty, median, "
                           "ward.D, ward.D2)"));
  }
  options.method_name = name;
  // -1 stands for a method that has no two-way code: "mcquitty" gives -1 here and 5 for
  // linkage_code, while "average" gives 1 and 4.
  options.method_code = two_way == kMethods.end() ? -1 : two_way->second;
  // "ward" is the one name in kMethods that kLinkages lacks, and it is mapped to "ward.D2", code
  // 8, without touching one_way. A further name added to kMethods alone would make this read
  // through end().
  options.linkage_code = ward ? kLinkages.at("ward.D2") : one_way->second;
}

// RowDistances' codes, as interface/heatclust.h lists them (copies: METRICS
// in python/heatclust/, .heatclust_metrics in r/heatclust/R/; all three
// checked by tests/interface/copies_agree_test.py).
const std::vector<std::pair<const char*, int>>& Metrics() {
  // A vector and not a map, since ParseChoice lists the names in this order in its message. It is
  // built on the first call and lives until the program ends, so handing out a reference is fine.
  static const std::vector<std::pair<const char*, int>> kMetrics = {
      {"euclidean", 0},   {"sqeuclidean", 1},    {"manhattan", 2}, {"maximum", 3},
      {"correlation", 4}, {"abscorrelation", 5}, {"spearman", 6},  {"cosine", 7}};
  return kMetrics;
}

// Serves --metric, --row-metric and --col-metric, each with a DimensionOptions of its own. As none
// writes into another's, the order in which they are given does not matter here.
void SetMetric(DimensionOptions& dimension, const std::string& option, const std::string& name) {
  // The code comes first because ParseChoice throws on an unknown name; that way name and code are
  // never left at odds.
  dimension.metric_code = ParseChoice<int>(option, name, Metrics());
  dimension.metric_name = name;
}

// The cores this process may run on: its affinity mask, which is what a
// container or `taskset` leaves it, not the machine's count.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Pid 0 means the calling thread. The call fails, for one, when the kernel's mask is larger than
  // cpu_set_t can hold; one thread is then the answer that works on any machine.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

// 0 is accepted and means one thread, not all cores; the number of usable cores is applied only
// when --threads is absent. Negative numbers and leftovers such as "4x" are refused.
int ParseThreads(const std::string& option, const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    throw InputError(
        Usage(option + " needs a whole number of threads, 0 or more, not " + Quoted(text)));
  }
  return std::max(value, 1);  // below 2, one thread
}

// Declares the options on `app`; each one in one place: its names, what it
// shows in --help, its default, and how its value is checked and applied.
// A value option with a default applies that default at once, so the help
// text and the behaviour cannot disagree.
class OptionTable {
 public:
  // Keeps references only. `options` must stay at the same address until parsing is over, because
  // the callbacks registered on `app` write into it.
  OptionTable(CLI::App& app, Options& options) : app_(app), options_(options) {}

  // `apply` is copied into the callback, as the argument is usually a temporary lambda that is
  // gone by the time CLI11 parses.
  void Flag(const char* names, const char* help, const std::function<void(Options&)>& apply) {
    Options& options = options_;  // the table itself ends before parsing
    app_.add_flag_callback(
            names, [&options, apply] { apply(options); }, help)
        ->group(group_);
  }

  // `apply` receives the option's long name (for messages) and its value.
  void Value(const char* names, const char* type, const char* help, const char* default_value,
             const std::function<void(Options&, const std::string&, const std::string&)>& apply) {
    // The callback needs the option's long name, known once it exists.
    auto name = std::make_shared<std::string>();
    // A local reference, so that the lambda below binds to the caller's Options and not, through
    // `this`, to a table that no longer exists when it runs.
    Options& options = options_;
    CLI::Option* option = app_.add_option_function<std::string>(
        names,
        [&options, name, apply](const std::string& value) {
          // Refused here once for all value options, so the individual `apply` functions need no
          // test for an empty value.
          if (value.empty()) throw InputError(Usage(*name + " needs a value, not an empty one"));
          apply(options, *name, value);
        },
        help);
    *name = option->get_name();
    // The description is put together after the option exists, because the default is named in it
    // only once `apply` has accepted it.
    std::string text = help;
    // An empty default_value means that nothing is applied now. For --dpi, "96" runs through the
    // same range check as a user's value, and the help gains " (default: 96)". A default that its
    // own check refuses would throw here, on every start.
    if (*default_value != '\0') {
      apply(options_, *name, default_value);
      text += std::string(" (default: ") + default_value + ")";
    }
    option->description(text);
    option->type_name(type)->group(group_);
  }

  // Holds for the options declared after it, up to the next call.
  void Group(const char* group) { group_ = group; }

  // A default that is no fixed text (shown in the option's help instead).
  void Defaults(const std::function<void(Options&)>& apply) { apply(options_); }

 private:
  CLI::App& app_;
  Options& options_;
  // CLI11 hides options whose group name is empty, so Group has to be called before the first
  // option is declared.
  std::string group_;
};

// The calls run once per app. Their order is the order of the help text, and each Group call heads
// the options that follow it. Strings handed to `apply` are stored or parsed, but no file is
// opened here.
void DeclareAll(OptionTable& table) {
  table.Group("output");
  // The default depends on INPUT, which is not known yet, so it is described in the text and
  // default_value stays empty. The same goes for other options whose help spells out a default in
  // words.
  table.Value("-o,--output", "FILE",
              "the picture, its format by the extension: .svg, .png, .pdf, .html (default: "
              "INPUT with .svg; \"-\" for standard output, as SVG unless --format says; "
              "required when INPUT is \"-\")",
              "", [](Options& o, const std::string&, const std::string& v) { o.picture_path = v; });
  table.Value("--format", "FORMAT", "svg, png, pdf or html, whatever the extension says", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.picture.asked_format = ParseChoice<Format>(name, v,
                                                             {{"svg", Format::kSvg},
                                                              {"png", Format::kPng},
                                                              {"pdf", Format::kPdf},
                                                              {"html", Format::kHtml}});
              });
  table.Value("--width", "PIXELS",
              "the whole picture's width, 200 to 30000 (default: from the cells, up to 48 "
              "wide)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                // The error message prints the constants, but the limits in the help are plain
                // text; a change to kMinPictureSize or kMaxPictureSize needs the help of --width
                // and --height changed too.
                o.picture.width = ParseRange(name, v, kMinPictureSize, kMaxPictureSize);
              });
  table.Value("--height", "PIXELS",
              "the whole picture's height, 200 to 30000 (default: from the cells, up to 18 "
              "high)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                o.picture.height = ParseRange(name, v, kMinPictureSize, kMaxPictureSize);
              });
  table.Value("--dpi", "DPI",
              "PNG pixels per inch, 10 to 1200, at 96 picture pixels to the inch; also the "
              "cell image's resolution in SVG and PDF",
              "96", [](Options& o, const std::string& name, const std::string& v) {
                // Since the default is checked like any other value, 96 has to stay between
                // kMinDpi and kMaxDpi.
                o.picture.dpi = ParseRange(name, v, kMinDpi, kMaxDpi);
              });
  table.Value("--cells", "HOW",
              "auto, vector (one element per cell) or image (one embedded image); auto is "
              "image above 10000 cells",
              "auto", [](Options& o, const std::string& name, const std::string& v) {
                // kAuto is stored as it is, because the number of cells is unknown until the
                // matrix has been read.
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
  table.Flag("-q,--quiet", "no progress or notes on standard error",
             [](Options& o) { o.quiet = true; });

  table.Group("picture layout");
  table.Value("--title", "TEXT",
              "the picture's title (default: the input's file name, its size and how it was "
              "clustered)",
              "", [](Options& o, const std::string&, const std::string& v) { o.title = v; });
  table.Value("--label-size", "PT",
              "font size of the labels in points, 5 to 150 (--label-font in pixels); labels "
              "that would overlap are drawn smaller, with a note (default: from the cell size)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                // The label size has a single field, in pixels, shared with --label-font. A value
                // above 0 means a size is already stored, and the two options are refused
                // together. The test sees only what was stored before this callback runs.
                if (o.extras.label_font > 0) throw InputError(Usage(kOneLabelSize));
                // Points to pixels at 96 to the inch and 72 points to the inch: 12 pt gives 12 *
                // 96 / 72 = 16. The range applies to the points, before the conversion, and the
                // arithmetic is in double, so 5 pt becomes 6.67 and not 6.
                o.extras.label_font = ParseRange(name, v, 5, 150) * 96 / 72;
              });
  table.Value("--col-label-angle", "DEGREES",
              "column labels read upwards (90), slanted (45) or horizontally (0, each within "
              "its column's width)",
              "90", [](Options& o, const std::string& name, const std::string& v) {
                o.col_label_angle = ParseChoice<LabelAngle>(
                    name, v,
                    {{"90", LabelAngle::k90}, {"45", LabelAngle::k45}, {"0", LabelAngle::k0}});
              });
  table.Value("--legend", "WHERE",
              "the colour scale and the tracks' keys: right, top, bottom or none", "right",
              [](Options& o, const std::string& name, const std::string& v) {
                o.legend = ParseChoice<LegendPlace>(name, v,
                                                    {{"right", LegendPlace::kRight},
                                                     {"top", LegendPlace::kTop},
                                                     {"bottom", LegendPlace::kBottom},
                                                     {"none", LegendPlace::kNone}});
              });

  table.Value("--branch-colors", "NAME",
              "the dendrograms' cluster colours below the cut: okabe-ito, tol-muted (both "
              "colour-blind safe) or rainbow; or annotation:TRACK, each branch in the colour "
              "of the value its leaves share in that annotation track (black where they "
              "differ)",
              "okabe-ito", [](Options& o, const std::string& name, const std::string& v) {
                // A track name is free text and cannot be in a fixed list of choices, so this form
                // is recognised by its prefix before ParseChoice is asked.
                const std::string prefix = "annotation:";
                // compare() cuts the length down to what `v` has, so a short value such as
                // "rainbow" simply differs. The prefix has 11 characters: "annotation:" alone is
                // not longer, names no track, and goes on to be refused by ParseChoice.
                if (v.compare(0, prefix.size(), prefix) == 0 && v.size() > prefix.size()) {
                  o.branch_colors = v;
                  return;
                }
                (void)ParseChoice<BranchSet>(name, v,
                                             {{"okabe-ito", BranchSet::kOkabeIto},
                                              {"tol-muted", BranchSet::kTolMuted},
                                              {"rainbow", BranchSet::kRainbow},
                                              {"annotation:TRACK", BranchSet::kOkabeIto}});
                // The name is stored, not the BranchSet: the call above serves only to throw on an
                // unknown name. Its "annotation:TRACK" entry is there for the list in the message,
                // since that very text has already returned through the prefix test.
                o.branch_colors = v;
              });

  table.Value("--row-split", "TRACK",
              "split the rows into groups by this track of --row-annotations: each group "
              "clustered on its own, drawn as its own block with its own tree, gaps between",
              "", [](Options& o, const std::string&, const std::string& v) { o.row_split = v; });
  table.Value("--col-split", "TRACK", "split the columns likewise, by --col-annotations", "",
              [](Options& o, const std::string&, const std::string& v) { o.col_split = v; });
  // The list is stored as one unsplit string; its values can be compared with the groups only
  // after the annotations have been read.
  table.Value("--row-split-order", "VALUES",
              "the row groups' order: VALUE,VALUE,...; groups not named follow in the order "
              "they first appear (the default for all)",
              "",
              [](Options& o, const std::string&, const std::string& v) { o.row_split_order = v; });
  table.Value("--col-split-order", "VALUES", "the column groups' order, likewise", "",
              [](Options& o, const std::string&, const std::string& v) { o.col_split_order = v; });

  table.Group("clustering");
  table.Value("-m,--method", "NAME",
              "linkage: average, complete, single, centroid, ward (Ward's minimum variance, "
              "R's ward.D2; under --two-way the two-way clustering's Ward), mcquitty, median, "
              "ward.D, ward.D2",
              "average",
              [](Options& o, const std::string&, const std::string& v) { SetMethod(o, v); });
  table.Flag("--two-way",
             "cluster rows and columns together in one two-way agglomeration, each pass "
             "merging the closer of the best row pair and the best column pair, on Euclidean "
             "distances with cluster means, instead of each dimension on its own",
             [](Options& o) { o.two_way_given = true; });
  // Recorded apart from two_way_given, so that a command line with both flags can still be told
  // from one with either.
  table.Flag("--independent",
             "cluster each dimension on its own from its dissimilarities, as R's "
             "hclust(dist(x, metric), method) does: the default, named; missing values are "
             "skipped pair by pair",
             [](Options& o) { o.independent_given = true; });
  table.Value("--row-tree", "FILE",
              "the rows' tree, given: Newick with branch lengths, or the JSON of --json; its "
              "leaves are the row names",
              "",
              [](Options& o, const std::string&, const std::string& v) { o.row_tree_path = v; });
  table.Value("--col-tree", "FILE", "the columns' tree, given, likewise", "",
              [](Options& o, const std::string&, const std::string& v) { o.col_tree_path = v; });
  // Ties the "5,000 items" in the text below to the constant: changing kDataSingleFrom stops the
  // build until the help is brought into line.
  static_assert(kDataSingleFrom == 5000, "--memory's help gives the size");
  table.Value("--memory", "PATH",
              "where a dimension clustered on its own keeps its dissimilarities: stored (the "
              "n(n-1)/2 triangle), data (computed as needed from the matrix, for single, "
              "ward.D2 with euclidean, centroid and median with sqeuclidean) or auto: data when "
              "the triangle would not fit in memory, and for single linkage from 5,000 items "
              "on, where it is faster",
              "auto", [](Options& o, const std::string& name, const std::string& v) {
                o.memory = ParseChoice<MemoryPath>(name, v,
                                                   {{"auto", MemoryPath::kAuto},
                                                    {"stored", MemoryPath::kStored},
                                                    {"data", MemoryPath::kData}});
              });
  // Only the help names euclidean as the default. With default_value empty, SetMetric is not
  // called unless the user names a metric.
  table.Value("--metric", "NAME",
              "the dissimilarity of both dimensions: euclidean, sqeuclidean, manhattan, "
              "maximum, correlation, abscorrelation, spearman, cosine (default: euclidean)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                SetMetric(o.both, name, v);
              });
  table.Value(
      "--row-metric", "NAME", "the rows' dissimilarity (overrides --metric)", "",
      [](Options& o, const std::string& name, const std::string& v) { SetMetric(o.row, name, v); });
  table.Value(
      "--col-metric", "NAME", "the columns' dissimilarity (overrides --metric)", "",
      [](Options& o, const std::string& name, const std::string& v) { SetMetric(o.col, name, v); });
  // For 4 rows the dist form holds 4 * 3 / 2 = 6 values. Only the path is kept here; the shape can
  // be checked once the number of rows is known.
  table.Value(
      "--row-distances", "FILE",
      "the rows' dissimilarities, precomputed: a square matrix (R's lower triangle "
      "is used) or the r(r-1)/2 values of R's dist in one row or column",
      "", [](Options& o, const std::string&, const std::string& v) { o.row.distances_path = v; });
  table.Value(
      "--col-distances", "FILE", "the columns' dissimilarities, precomputed, likewise", "",
      [](Options& o, const std::string&, const std::string& v) { o.col.distances_path = v; });
  table.Flag("--no-row-tree", "keep the rows in input order, with no dendrogram",
             [](Options& o) { o.row.tree = false; });
  table.Flag("--no-col-tree", "keep the columns in input order, with no dendrogram",
             [](Options& o) { o.col.tree = false; });
  table.Flag("--optimal-order",
             "flip each tree's merges into the leaf order with the least sum of "
             "dissimilarities between neighbours",
             [](Options& o) { o.optimal_order = true; });
  table.Value(
      "-s,--scale", "WHICH",
      "z-scores by row, by column, or none; applied before clustering and drawing", "none",
      [](Options& o, const std::string& name, const std::string& v) {
        o.scaling = ParseChoice<Scaling>(
            name, v,
            {{"row", Scaling::kRow}, {"column", Scaling::kColumn}, {"none", Scaling::kNone}});
      });
  table.Value("--row-k", "K", "cut the row tree into K clusters (default 3)", "",
              [](Options& o, const std::string& name, const std::string& v) {
                // The members are height, clusters and a mark that is true in all four cut
                // options. "--row-k 4" stores no height, 4 and true. The whole cut is replaced, so
                // height and clusters are never both set by these options.
                o.row_cut = {std::nullopt, ParseCount(name, v), true};
              });
  table.Value("--col-k", "K", "cut the column tree into K clusters (default 2)", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.col_cut = {std::nullopt, ParseCount(name, v), true};
              });
  table.Value("--row-cut", "HEIGHT", "cut the row tree at HEIGHT instead", "",
              [](Options& o, const std::string& name, const std::string& v) {
                // The counterpart of --row-k: a height and no cluster count. As both write all of
                // row_cut, giving the two together would leave only the one applied last.
                o.row_cut = {ParseHeight(name, v), std::nullopt, true};
              });
  table.Value("--col-cut", "HEIGHT", "cut the column tree at HEIGHT instead", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.col_cut = {ParseHeight(name, v), std::nullopt, true};
              });
  table.Value("--impute", "row-mean",
              "replace missing cells (empty, NA, NaN) by the mean of their row; without it "
              "they are skipped pair by pair, or refused under --two-way",
              "", [](Options& o, const std::string& name, const std::string& v) {
                // With one choice, ParseChoice acts as a check on the exact word: any other value
                // ends in "takes row-mean".
                o.impute_row_mean = ParseChoice<bool>(name, v, {{"row-mean", true}});
              });

  table.Value("--heights", "distance|literal",
              "under --two-way, what the trees' heights are: each merge's distance, or the "
              "library's literal heights (the previous height held in 32 bits, a merge below "
              "it lifted to previous + 1)",
              "distance", [](Options& o, const std::string& name, const std::string& v) {
                o.heights = ParseChoice<Heights>(
                    name, v, {{"distance", Heights::kDistance}, {"literal", Heights::kLiteral}});
              });
  // Has to run before parsing, where --threads may overwrite it. The number differs from machine
  // to machine, so the help describes it in words instead of showing it as a default.
  table.Defaults([](Options& o) { o.threads = UsableCores(); });
  table.Value("--threads", "N",
              "the most threads the clustering may use (default: the cores "
              "this process may run on)",
              "", [](Options& o, const std::string& name, const std::string& v) {
                o.threads = ParseThreads(name, v);
              });

  table.Group("input");
  table.Value(
      "-d,--delimiter", "C",
      "field delimiter: a character, tab, comma, semicolon or space (runs of blanks, as R's "
      "write.table); default: the first of tab, semicolon, comma, space in the first line",
      "", [](Options& o, const std::string&, const std::string& v) {
        o.read.delimiter = ParseDelimiter(v);
      });
  table.Value(
      "--decimal", "point|comma|auto",
      "the decimal mark; auto: a comma in files separated by semicolons, else a point", "auto",
      [](Options& o, const std::string& name, const std::string& v) {
        o.read.decimal = ParseChoice<Decimal>(
            name, v,
            {{"point", Decimal::kPoint}, {"comma", Decimal::kComma}, {"auto", Decimal::kAuto}});
      });
  table.Value("--header", "yes|no|auto",
              "first line holds column names; auto: yes when a field after the first is not a "
              "number, or when it is quoted as R quotes names",
              "auto", [](Options& o, const std::string& name, const std::string& v) {
                o.read.header = ParsePresence(name, v);
              });
  table.Value("--row-names", "yes|no|auto",
              "first field holds row names; auto: yes when it is not a number", "auto",
              [](Options& o, const std::string& name, const std::string& v) {
                o.read.row_names = ParsePresence(name, v);
              });
  // Only notes the request; parsing goes on, and the rest of the command line is still checked.
  table.Flag("-h,--help", "show this help and exit", [](Options& o) { o.help = true; });
  table.Flag("--version", "show the version and exit", [](Options& o) { o.version = true; });
}

}  // namespace

// Call it once per app and before parsing. The defaults are in `options` when it returns; the
// table itself ends here, while its callbacks live on in `app` with a reference to `options`,
// which must outlive the parsing.
void DeclareOptions(CLI::App& app, Options& options) {
  OptionTable table(app, options);
  DeclareAll(table);
}

}  // namespace heatclust::cli
