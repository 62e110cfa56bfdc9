/*
 * Turns the command line into a checked Options value, or throws an InputError that points to
 * --help. ParseOptions has MakeApp declare the options through OptionTable, which writes defaults
 * into Options at once and registers callbacks that write the rest while CLI11 parses.
 * CheckSpellings runs between the two, since it needs the declared options and the arguments in
 * typed order. Finish comes last and settles what depends on several options or on INPUT; --help
 * and --version return before it, so they need no INPUT. UsageText builds the same app over
 * throwaway values to get the help text.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/input_error.h"

namespace heatclust::cli {
namespace {

// Printed by HelpLayout::make_usage beneath the usage line, not at the top where CLI11 would put
// it. The line breaks are part of the text, as nothing wraps it.
const char kDescription[] =
    "Clusters the rows and columns of the numeric matrix in INPUT (CSV or TSV,\n"
    "\"-\" for standard input) and draws it as a clustered heat map in SVG.";

const char kFooter[] =
    "methods: ward is Ward's rule on unsquared Euclidean distances (R's\n"
    "ward.D); centroid also works on unsquared distances. Neither equals the\n"
    "scipy method of the same name, which works on squared distances.\n"
    "\n"
    "exit status: 0 done, 2 bad input or usage, 1 any other failure.";

std::string Usage(const std::string& problem) {
  return problem + "\n(run 'heatclust --help' for the options)";
}

double ParseHeight(const std::string& option, const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses leftovers: "2,5" stops at the comma in every locale. "inf" and "nan" are
  // read without an error and need the isfinite test.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw InputError(Usage(option + " needs a finite number, not '" + text + "'"));
  }
  return value;
}

int ParseCount(const std::string& option, const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "2.0" leaves ".0" unread and is refused, as is a number too large for an int, which comes back
  // as an error code. Zero clusters would be no cut, so counts start at 1.
  if (error != std::errc() || end != text.data() + text.size() || value < 1) {
    throw InputError(
        Usage(option + " needs a whole number of clusters, 1 or more, not '" + text + "'"));
  }
  return value;
}

// The value of `option` among `choices`, or a usage error listing them.
template <class T>
T ParseChoice(const std::string& option, const std::string& text,
              const std::vector<std::pair<const char*, T>>& choices) {
  std::string names;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (text == choices[i].first) return choices[i].second;
    // For row, column and none, the second name gets ", " and the last " or ", giving "row, column
    // or none".
    if (i > 0) names += i + 1 == choices.size() ? " or " : ", ";
    names += choices[i].first;
  }
  throw InputError(Usage(option + " takes " + names + ", not '" + text + "'"));
}

Presence ParsePresence(const std::string& option, const std::string& text) {
  return ParseChoice<Presence>(
      option, text, {{"yes", Presence::kYes}, {"no", Presence::kNo}, {"auto", Presence::kAuto}});
}

char ParseDelimiter(const std::string& text) {
  if (text == "tab" || text == "\\t") return '\t';
  if (text == "comma") return ',';
  if (text == "semicolon") return ';';
  // Any other single byte is taken as it is, a real tab included. The quote and the line ends are
  // left out because they have a meaning of their own in CSV.
  if (text.size() == 1 && text[0] != '"' && text[0] != '\n' && text[0] != '\r') return text[0];
  throw InputError(
      Usage("--delimiter takes one character, tab, comma or semicolon, not '" + text + "'"));
}

void SetMethod(Options& options, const std::string& name) {
  // A copy of agglomerative/internal/linkage.h's codes, checked with the
  // others by tests/interface/copies_agree_test.py.
  static const std::map<std::string, int> kMethods = {
      {"ward", 0}, {"average", 1}, {"centroid", 2}, {"single", 4}, {"complete", 5}};
  const auto found = kMethods.find(name);
  if (found == kMethods.end()) {
    throw InputError(
        Usage("unknown linkage method '" + name + "' (average, complete, single, centroid, ward)"));
  }
  // Reached only with a known name, so method_name and method_code always describe the same
  // method. The default, "average", comes through here too and stores 1.
  options.method_name = name;
  options.method_code = found->second;
}

// Replaces the extension of the last path component, or adds one if it has none: "data/x.csv"
// becomes "data/x.svg", in the same directory.
std::string DefaultSvgPath(const std::string& input) {
  const auto slash = input.find_last_of('/');
  const auto dot = input.find_last_of('.');
  // A dot counts only if it lies in the file name and does not begin it after a slash. In
  // "runs.v2/matrix" the dot is before the slash, so the result is "runs.v2/matrix.svg"; in
  // "data/.matrix" it directly follows the slash, and ".svg" is appended.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    return input.substr(0, dot) + ".svg";
  }
  return input + ".svg";
}

// --help in the tool's own layout: a plain usage line first, each option's
// value named once (no CLI11 badges), descriptions wrapped to the terminal.
class HelpLayout : public CLI::Formatter {
 public:
  // The names get 28 columns and the descriptions wrap at 50, which together stay within a
  // terminal of 80. Change the two numbers together.
  HelpLayout() { column_width(28); }

  // Empty because make_usage already includes the description; otherwise it would appear twice.
  std::string make_description(const CLI::App*) const override { return ""; }
  std::string make_usage(const CLI::App* app, std::string) const override {
    return "usage: heatclust [OPTIONS] INPUT\n\n" + app->get_description() + "\n\n";
  }
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string type = option->get_type_name();
    // Flags expect no value and show no type. INPUT has its type set to the empty string and also
    // shows none.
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
      // The 1 is the blank before the word. At 45 characters a word of 4 still fits, as 45 + 1 + 4
      // = 50, and one of 5 starts a new line. A word longer than the width is never split: with
      // line at 0 it is placed whole.
      if (line > 0 && line + 1 + length > width) {
        wrapped += '\n';
        line = 0;
      } else if (line > 0) {
        wrapped += ' ';
        ++line;
      }
      wrapped.append(text, start, length);
      line += length;
      // Steps over the blank. After the last word `end` is the text's size, so `start` goes past
      // it and the loop ends.
      start = end + 1;
    }
    return wrapped;
  }
};

// Declares the options on `app`; each one in one place: its names, what it
// shows in --help, its default, and how its value is checked and applied.
// A value option with a default applies that default at once, so the help
// text and the behaviour cannot disagree.
class OptionTable {
 public:
  OptionTable(CLI::App& app, Options& options) : app_(app), options_(options) {}

  void Flag(const char* names, const char* help, std::function<void(Options&)> apply) {
    // Captured in place of the member, which would tie the callback to this table through `this`.
    Options& options = options_;  // the table itself ends before parsing
    app_.add_flag_callback(
            names, [&options, apply] { apply(options); }, help)
        ->group(group_);
  }

  // `apply` receives the option's long name (for messages) and its value.
  void Value(const char* names, const char* type, const char* help, const char* default_value,
             std::function<void(Options&, const std::string&, const std::string&)> apply) {
    // The callback needs the option's long name, known once it exists.
    auto name = std::make_shared<std::string>();
    Options& options = options_;
    CLI::Option* option = app_.add_option_function<std::string>(
        names,
        [&options, name, apply](const std::string& value) {
          // Reports the long name even if the user typed the short one, since `name` is filled
          // from the option once it has been created.
          if (value.empty()) throw InputError(Usage(*name + " needs a value, not an empty one"));
          apply(options, *name, value);
        },
        help);
    *name = option->get_name();
    std::string text = help;
    // A default takes the same path as a user's value, checks included, and is in Options before
    // parsing starts; a value from the command line then overwrites it. Without a default the
    // field keeps what Options gives it.
    if (*default_value != '\0') {
      apply(options_, *name, default_value);
      text += std::string(" (default: ") + default_value + ")";
    }
    option->description(text);
    option->type_name(type)->group(group_);
  }

  void Group(const char* group) { group_ = group; }

 private:
  CLI::App& app_;
  Options& options_;
  // Must be set before the first option: CLI11 leaves options with an empty group name out of the
  // help.
  std::string group_;
};

void DeclareOptions(OptionTable& table) {
  table.Group("output");
  table.Value("-o,--output", "FILE",
              "the SVG (default: INPUT with .svg; \"-\" for standard output; required when "
              "INPUT is \"-\")",
              "", [](Options& o, const std::string&, const std::string& v) { o.svg_path = v; });
  table.Value("--json", "FILE",
              "also write the clustering as JSON: merges, heights, leaf orders, cluster "
              "memberships at the cuts",
              "", [](Options& o, const std::string&, const std::string& v) { o.json_path = v; });
  table.Value("--csv", "FILE", "also write the matrix in leaf order as CSV", "",
              [](Options& o, const std::string&, const std::string& v) { o.csv_path = v; });
  table.Flag("-q,--quiet", "no progress or notes on standard error",
             [](Options& o) { o.quiet = true; });

  table.Group("clustering");
  table.Value("-m,--method", "NAME", "linkage: average, complete, single, centroid, ward",
              "average",
              [](Options& o, const std::string&, const std::string& v) { SetMethod(o, v); });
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
                // Stores a cluster count and no height; --row-cut does the reverse. Finish
                // supplies a default count only where both are absent.
                o.row_cut = {std::nullopt, ParseCount(name, v), true};
              });
  table.Value("--col-k", "K", "cut the column tree into K clusters (default 2)", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.col_cut = {std::nullopt, ParseCount(name, v), true};
              });
  table.Value("--row-cut", "HEIGHT", "cut the row tree at HEIGHT instead", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.row_cut = {ParseHeight(name, v), std::nullopt, true};
              });
  table.Value("--col-cut", "HEIGHT", "cut the column tree at HEIGHT instead", "",
              [](Options& o, const std::string& name, const std::string& v) {
                o.col_cut = {ParseHeight(name, v), std::nullopt, true};
              });
  table.Value("--impute", "row-mean",
              "replace missing cells (empty, NA, NaN) by the mean of their row; without it "
              "they are refused",
              "", [](Options& o, const std::string& name, const std::string& v) {
                o.impute_row_mean = ParseChoice<bool>(name, v, {{"row-mean", true}});
              });

  table.Group("input");
  table.Value("-d,--delimiter", "C",
              "field delimiter: a character, tab, comma or semicolon (default: detected from "
              "the first line)",
              "", [](Options& o, const std::string&, const std::string& v) {
                o.read.delimiter = ParseDelimiter(v);
              });
  table.Value(
      "--header", "yes|no|auto",
      "first line holds column names; auto: yes when a field after the first is not a number",
      "auto", [](Options& o, const std::string& name, const std::string& v) {
        o.read.header = ParsePresence(name, v);
      });
  table.Value("--row-names", "yes|no|auto",
              "first field holds row names; auto: yes when it is not a number", "auto",
              [](Options& o, const std::string& name, const std::string& v) {
                o.read.row_names = ParsePresence(name, v);
              });
  table.Flag("-h,--help", "show this help and exit", [](Options& o) { o.help = true; });
  table.Flag("--version", "show the version and exit", [](Options& o) { o.version = true; });
}

// What CLI11 would read differently from what the user meant: an inline
// value that is empty ("--json="; CLI11 would take the next argument as
// the value), a value given to a flag ("--quiet=no"), an option name that
// is empty ("--=x"), and a value option with nothing after it.
void CheckSpellings(const CLI::App& app, const std::vector<std::string>& args) {
  // Works on the raw arguments, so a value that happens to look like an option is tested like one.
  // Unknown names are passed over and left to ParseOptions to report after parsing.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" CLI11 takes everything as positional, so nothing there can be a misspelt option.
    if (arg == "--") return;
    // The size test lets "-" through, which stands for standard input or output.
    if (arg.size() < 2 || arg[0] != '-') continue;
    const auto equals = arg.find('=');
    const bool long_name = arg[1] == '-';
    // Only long options have their value cut off at '='. "-o=x" is looked up whole, is not found,
    // and is left to CLI11.
    const std::string name = long_name ? arg.substr(0, equals) : arg;
    if (long_name && name == "--" && equals != std::string::npos) {
      throw InputError(Usage("unknown option '" + arg + "' (no option name before '=')"));
    }
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr) continue;
    const bool takes_value = option->get_expected_max() > 0;
    if (equals != std::string::npos && long_name) {
      if (!takes_value) throw InputError(Usage(name + " takes no value, not '" + arg + "'"));
      if (equals + 1 == arg.size()) {
        throw InputError(Usage(option->get_name() + " needs a value, not an empty one"));
      }
    } else if (takes_value && i + 1 == args.size()) {
      throw InputError(Usage(name + " needs a value"));
    }
  }
}

// Runs after parsing, when it is certain which options were given. The output path has to be
// settled before the count of outputs that go to standard output.
void Finish(Options& options, const std::vector<std::string>& inputs) {
  if (inputs.empty()) throw InputError(Usage("no INPUT file given"));
  if (inputs.size() > 1) throw InputError(Usage("more than one INPUT given: '" + inputs[1] + "'"));
  options.input = inputs.front();
  if (options.svg_path.empty()) {
    // "-" has no file name to derive a path from, so the output must be named.
    if (options.input == "-") throw InputError(Usage("reading standard input needs -o FILE"));
    options.svg_path = DefaultSvgPath(options.input);
  }
  // Each comparison counts as 0 or 1: "-o - --json -" adds up to 2 and is refused, because the two
  // texts would run together in one stream.
  const int to_stdout =
      (options.svg_path == "-") + (options.json_path == "-") + (options.csv_path == "-");
  if (to_stdout > 1) throw InputError(Usage("only one output can go to standard output"));
  // An explicit height must keep the default count away, or the cut would hold both.
  if (!options.row_cut.height && !options.row_cut.clusters) {
    options.row_cut.clusters = kDefaultRowClusters;
  }
  if (!options.col_cut.height && !options.col_cut.clusters) {
    options.col_cut.clusters = kDefaultColumnClusters;
  }
}

// The app's callbacks refer to `options` and `inputs`, so both must outlive the app that is
// returned. Defaults are already in `options` at that point.
std::unique_ptr<CLI::App> MakeApp(Options& options, std::vector<std::string>& inputs) {
  auto app = std::make_unique<CLI::App>(kDescription, "heatclust");
  app->formatter(std::make_shared<HelpLayout>());
  // CLI11 starts every app with its own -h,--help; it has to go before the table declares the same
  // names, which would otherwise be rejected as duplicates.
  app->set_help_flag();  // ours, so that --help runs through the same path
  app->footer(kFooter);
  app->allow_extras();  // unknown options are reported below, in our words
  OptionTable table(*app, options);
  DeclareOptions(table);
  // A vector takes any number of positionals, so a second file gets as far as Finish, which can
  // name it in the message.
  app->add_option("INPUT", inputs, "the table to read; \"-\" for standard input")->type_name("");
  // Each pair gives the same tree's cut; which one applies must not depend
  // on the order the options are declared in.
  app->get_option("--row-k")->excludes("--row-cut");
  // CLI11 reports a pair given together as a ParseError, which ParseOptions turns into an
  // InputError. Both names must have been declared by now, since get_option throws on an unknown
  // one.
  app->get_option("--col-k")->excludes("--col-cut");
  return app;
}

}  // namespace

std::string UsageText() {
  Options options;
  std::vector<std::string> inputs;
  return MakeApp(options, inputs)->help();
}

// Gives the same words that --scale accepts. kNone leaves the switch for the shared return, which
// also covers a value outside the enumeration.
const char* ScalingName(Scaling scaling) {
  switch (scaling) {
    case Scaling::kRow:
      return "row";
    case Scaling::kColumn:
      return "column";
    case Scaling::kNone:
      break;
  }
  return "none";
}

Options ParseOptions(int argc, const char* const* argv) {
  Options options;
  std::vector<std::string> inputs;
  const auto app = MakeApp(options, inputs);
  // Skips the program's name, so argc must be at least 1.
  std::vector<std::string> args(argv + 1, argv + argc);
  CheckSpellings(*app, args);
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    app->parse(args);
  } catch (const CLI::ParseError& error) {
    // Gives CLI11's own complaints the type and the closing hint of those raised here.
    throw InputError(Usage(error.what()));
  }
  // allow_extras makes CLI11 collect what it does not know instead of throwing; the first such
  // argument is reported. This comes before the help test, so "--help --bogus" is still an error.
  for (const std::string& extra : app->remaining()) {
    throw InputError(Usage("unknown option '" + extra + "'"));
  }
  if (options.help || options.version) return options;
  Finish(options, inputs);
  return options;
}

}  // namespace heatclust::cli
