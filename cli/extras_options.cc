// SPDX-License-Identifier: MIT
#include "cli/extras_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <functional>
#include <system_error>

#include "cli/input_error.h"
#include "cli/number_format.h"
#include "cli/printable.h"

namespace heatclust::cli {
namespace {

std::string Usage(const std::string& problem) {
  return problem + "\n(run 'heatclust --help' for the options)";
}

// Reads the text with from_chars and requires it to be used up to its last character, so 12px is
// refused, as are a leading + or space. Both bounds are allowed values. The isfinite test matters
// because from_chars accepts inf and nan, and nan would pass both comparisons.
double ParseNumber(const std::string& option, const std::string& text, double low, double high) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < low || value > high) {
    throw InputError(Usage(option + " needs a number from " + ShortestText(low) + " to " +
                           ShortestText(high) + ", not '" + text + "'"));
  }
  return value;
}

// ParseNumber's checks without a range: negative values pass, while 1e999 fails because it does
// not fit a double.
double ParseLimit(const std::string& option, const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw InputError(Usage(option + " needs a finite number, not '" + text + "'"));
  }
  return value;
}

std::string MapNames() {
  std::string names;
  for (const auto& name : ColorMap::Names()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

// In the result the first flag is for rows and the second for columns.
GapChoice ParseGaps(const std::string& option, const std::string& text) {
  if (text == "rows") return {true, false};
  if (text == "columns") return {false, true};
  if (text == "both") return {true, true};
  if (text == "none") return {false, false};
  throw InputError(Usage(option + " takes rows, columns, both or none, not '" + text + "'"));
}

// A value option: refuses an empty value, then hands the value to `apply`.
void Value(CLI::App& app, const char* names, const char* type, const std::string& help,
           std::function<void(const std::string& option, const std::string& value)> apply) {
  // The callback needs the option's name for its messages, but that name can be asked for only
  // once the option has been added. Hence the shared string: the lambda keeps a copy of the
  // pointer, and the text is filled in below, before any parsing.
  auto name = std::make_shared<std::string>();
  CLI::Option* option = app.add_option_function<std::string>(
      names,
      [name, apply](const std::string& value) {
        // An empty string in ExtrasOptions means the option was not given, so an empty file name
        // let through here would be ignored without a word.
        if (value.empty()) throw InputError(Usage(*name + " needs a value, not an empty one"));
        apply(*name, value);
      },
      help);
  *name = option->get_name();
  option->type_name(type);
}

void AddColourOptions(CLI::App& app, ExtrasOptions& o) {
  // The defaults apply to options added afterwards, so the group is set before the first of them.
  app.option_defaults()->group("colour scale");
  Value(app, "--colormap", "NAME",
        "colours of the cells: " + MapNames() +
            "; _r reverses any (default: rdbu_r, blue low, red high)",
        [&o](const std::string& option, const std::string& value) {
          const auto map = ColorMap::Find(value);
          if (!map) {
            throw InputError(
                Usage(option + ": unknown colour map '" + value + "' (" + MapNames() + ")"));
          }
          // Storing only a name that was found lets PrepareExtras dereference its own lookup.
          o.colormap = map->name();
        });
  // Each limit is checked here only for being a finite number; whether the limits suit the data is
  // settled in PrepareExtras, which has the table.
  Value(app, "--vmin", "X", "the value at the low end of the colour map; lower values are clipped",
        [&o](const std::string& option, const std::string& v) {
          o.scale.vmin = ParseLimit(option, v);
        });
  Value(app, "--vmax", "X", "the value at the high end; higher values are clipped",
        [&o](const std::string& option, const std::string& v) {
          o.scale.vmax = ParseLimit(option, v);
        });
  Value(app, "--center", "X",
        "the value at the middle of the colour map (default: 0 for z-scores under a "
        "diverging map)",
        [&o](const std::string& option, const std::string& v) {
          o.scale.center = ParseLimit(option, v);
        });
  app.add_flag_callback(
      "--robust", [&o] { o.scale.robust = true; },
      "limits not given are the 2nd and 98th percentiles (the default)");
  // Giving both flags is a parse error. The exclusion finds --robust by its name, so that flag has
  // to be declared first.
  app.add_flag_callback(
         "--no-robust", [&o] { o.scale.robust = false; },
         "limits not given are the minimum and maximum")
      ->excludes("--robust");
}

void AddAnnotationOptions(CLI::App& app, ExtrasOptions& o) {
  app.option_defaults()->group("annotations and labels");
  Value(app, "--row-annotations", "FILE",
        "tracks beside the rows: a CSV or TSV, first column row names, one column a track",
        [&o](const std::string&, const std::string& v) { o.row_annotations = v; });
  Value(app, "--col-annotations", "FILE", "tracks above the columns, likewise",
        [&o](const std::string&, const std::string& v) { o.col_annotations = v; });
  Value(app, "--annotation-colors", "FILE", "colours for categories: lines track,category,#rrggbb",
        [&o](const std::string&, const std::string& v) { o.annotation_colors = v; });
  Value(app, "--label-rows", "NAMES",
        "label only these rows: NAME,NAME,... or @FILE with one name a line",
        [&o](const std::string&, const std::string& v) { o.label_rows = v; });
  Value(app, "--label-cols", "NAMES", "label only these columns, likewise",
        [&o](const std::string&, const std::string& v) { o.label_cols = v; });
  Value(app, "--label-chars", "N", "cut labels to N characters (default 32)",
        [&o](const std::string& option, const std::string& v) {
          const double chars = ParseNumber(option, v, 1, 1000);
          // The number is read as a double, so a whole number may also be written 1e2 or 32.0,
          // while 32.5 stops here. With the range 1 to 1000 the cast below is exact.
          if (chars != std::floor(chars)) {
            throw InputError(Usage(option + " needs a whole number, not '" + v + "'"));
          }
          o.label_chars = static_cast<int>(chars);
        });
  Value(app, "--label-font", "PX", "font size of the labels (default: from the cell size)",
        [&o](const std::string& option, const std::string& v) {
          // 0 stands for no size given and accepted sizes start at 1, so a value above 0 means the
          // size has already been set.
          if (o.label_font > 0) throw InputError(Usage(kOneLabelSize));
          o.label_font = ParseNumber(option, v, 1, 200);
        });
}

void AddCellOptions(CLI::App& app, ExtrasOptions& o) {
  app.option_defaults()->group("cells");
  Value(app, "--gaps", "WHICH", "gaps between the clusters at the cut: rows, columns, both, none",
        [&o](const std::string& option, const std::string& v) { o.gaps = ParseGaps(option, v); });
  Value(app, "--gap-size", "PX", "width of each gap (default 4)",
        [&o](const std::string& option, const std::string& v) {
          o.gap_size = ParseNumber(option, v, 0, 100);
        });
  app.add_flag_callback(
      "--numbers", [&o] { o.numbers = true; }, "write each cell's value in it");
  Value(app, "--number-format", "FMT",
        "printf-like format of those numbers: one %f, %e or %g conversion (default %.2f)",
        [&o](const std::string&, const std::string& v) {
          (void)NumberFormat::Parse(v);
          // The parse above serves only as a check that throws on a bad format; its result is
          // dropped and the text is what the options keep.
          o.number_format = v;
        });
}

void AddTreeOptions(CLI::App& app, ExtrasOptions& o) {
  app.option_defaults()->group("tree exports");
  Value(app, "--row-newick", "FILE", "also write the row tree in Newick format",
        [&o](const std::string&, const std::string& v) { o.row_newick = v; });
  Value(app, "--col-newick", "FILE", "also write the column tree in Newick format",
        [&o](const std::string&, const std::string& v) { o.col_newick = v; });
  Value(app, "--cdt", "PREFIX",
        "also write PREFIX.cdt, PREFIX.gtr and PREFIX.atr for tree viewers of expression data",
        [&o](const std::string& option, const std::string& v) {
          // The prefix is the start of three file names: one that ends in a
          // folder would make hidden files (".cdt") inside it.
          const std::string last = v.substr(v.find_last_of('/') + 1);
          // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole value
          // is examined. The value out/ leaves an empty last part and out/.. leaves two dots; both
          // are refused, the first with out/result as the suggestion. The call to v.back() needs a
          // non-empty value, which Value ensures.
          if (last.empty() || last == "." || last == "..") {
            throw InputError(Usage(option + " " + Quoted(v) +
                                   " names a folder, not the start of a file name: give e.g. " +
                                   Quoted(v + (v.back() == '/' ? "" : "/") + "result") +
                                   " for result.cdt, result.gtr and result.atr in it"));
          }
          o.cdt_prefix = v;
        });
}

}  // namespace

// The callbacks hold a reference to the options object and run while the app parses, so it must
// stay alive and in place until parsing is done.
void AddExtrasOptions(CLI::App& app, ExtrasOptions& options) {
  // The default group belongs to the app: unless it is put back at the end, options declared later
  // would land under the tree exports.
  const std::string group = app.option_defaults()->get_group();
  AddColourOptions(app, options);
  AddAnnotationOptions(app, options);
  AddCellOptions(app, options);
  AddTreeOptions(app, options);
  app.option_defaults()->group(group);
}

}  // namespace heatclust::cli
