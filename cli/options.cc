#include "cli/options.h"

#include <charconv>
#include <cmath>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/input_error.h"

namespace heatclust::cli {
namespace {

const char kUsage[] =
    R"(usage: heatclust [OPTIONS] INPUT

Clusters the rows and columns of the numeric matrix in INPUT (CSV or TSV,
"-" for standard input) and draws it as a clustered heat map in SVG, PNG
or PDF.

output:
  -o, --output FILE       the picture, its format by the extension: .svg,
                          .png, .pdf (default: INPUT with .svg; "-" for
                          standard output, as SVG unless --format says;
                          required when INPUT is "-")
      --format FORMAT     svg, png, pdf or html, whatever the extension
      --width PIXELS      the whole picture's width (default: from the cells)
      --height PIXELS     the whole picture's height
      --dpi DPI           PNG pixels per inch, and the cell image's
                          resolution in every format (default 96: one PNG
                          pixel per picture pixel)
      --cells HOW         cells as one element each (vector), as one
                          embedded image (image), or auto (default: image
                          above 10000 cells)
      --json FILE         also write the clustering as JSON: merges, heights,
                          leaf orders, cluster memberships at the cuts
      --csv FILE          also write the matrix in leaf order as CSV
  -q, --quiet             no progress or notes on standard error

clustering:
  -m, --method NAME       linkage: average (default), complete, single,
                          centroid, ward
  -s, --scale WHICH       z-scores by row, by column, or none (default);
                          applied before clustering and drawing
      --row-k K           cut the row tree into K clusters (default 3)
      --col-k K           cut the column tree into K clusters (default 2)
      --row-cut HEIGHT    cut the row tree at HEIGHT instead
      --col-cut HEIGHT    cut the column tree at HEIGHT instead
      --impute row-mean   replace missing cells (empty, NA, NaN) by the mean
                          of their row; without it they are refused

input:
  -d, --delimiter C       field delimiter: a character, "tab", "comma" or
                          "semicolon" (default: detected from the first line)
      --header yes|no|auto      first line holds column names (default auto:
                                yes when it has a non-numeric field)
      --row-names yes|no|auto   first field holds row names (default auto:
                                yes when it is not a number)
  -h, --help              show this help

exit status: 0 done, 2 bad input or usage, 1 any other failure.
)";

std::string Usage(const std::string& problem) {
  return problem + "\n(run 'heatclust --help' for the options)";
}

double ParseHeight(const std::string& option, const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw InputError(Usage(option + " needs a finite number, not '" + text + "'"));
  }
  return value;
}

int ParseCount(const std::string& option, const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) {
    throw InputError(
        Usage(option + " needs a whole number of clusters, 1 or more, not '" + text + "'"));
  }
  return value;
}

Presence ParsePresence(const std::string& option, const std::string& text) {
  if (text == "yes") return Presence::kYes;
  if (text == "no") return Presence::kNo;
  if (text == "auto") return Presence::kAuto;
  throw InputError(Usage(option + " takes yes, no or auto, not '" + text + "'"));
}

char ParseDelimiter(const std::string& text) {
  if (text == "tab" || text == "\\t") return '\t';
  if (text == "comma") return ',';
  if (text == "semicolon") return ';';
  if (text.size() == 1 && text[0] != '"' && text[0] != '\n' && text[0] != '\r') return text[0];
  throw InputError(
      Usage("--delimiter takes one character, tab, comma or semicolon, not '" + text + "'"));
}

std::string DefaultPicturePath(const std::string& input, Format format) {
  const std::string extension = std::string(".") + FormatName(format);
  const auto slash = input.find_last_of('/');
  const auto dot = input.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    return input.substr(0, dot) + extension;
  }
  return input + extension;
}

double ParseRange(const std::string& option, const std::string& text, double low, double high) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value >= low) ||
      !(value <= high)) {
    throw InputError(Usage(option + " needs a number from " + std::to_string(int(low)) + " to " +
                           std::to_string(int(high)) + ", not '" + text + "'"));
  }
  return value;
}

CellMode ParseCells(const std::string& text) {
  if (text == "auto") return CellMode::kAuto;
  if (text == "vector") return CellMode::kVector;
  if (text == "image") return CellMode::kImage;
  throw InputError(Usage("--cells takes auto, vector or image, not '" + text + "'"));
}

// The format from --format, else from the output's extension; refused
// when neither tells it.
void ResolveFormat(Options& options, const std::optional<Format>& asked) {
  if (options.picture_path.empty()) {
    if (options.input == "-") throw InputError(Usage("reading standard input needs -o FILE"));
    options.picture.format = asked.value_or(Format::kSvg);
    options.picture_path = DefaultPicturePath(options.input, options.picture.format);
    return;
  }
  const std::optional<Format> by_name =
      options.picture_path == "-" ? Format::kSvg : FormatOfPath(options.picture_path);
  if (!asked && !by_name) {
    throw InputError(Usage("cannot tell the picture's format from '" + options.picture_path +
                           "': name it .svg, .png, .pdf or .html, or give --format"));
  }
  options.picture.format = asked ? *asked : *by_name;
}

}  // namespace

const char* UsageText() { return kUsage; }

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
  static const std::map<std::string, int> kMethods = {
      {"ward", 0}, {"average", 1}, {"centroid", 2}, {"single", 4}, {"complete", 5}};
  Options options;
  std::vector<std::string> inputs;
  std::optional<Format> format;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool has_inline_value = false;
    if (!options_done && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      const auto equals = arg.find('=');
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
        arg.resize(equals);
        has_inline_value = true;
      }
    }
    auto take_value = [&]() -> std::string {
      if (has_inline_value) return value;
      if (i + 1 >= argc) throw InputError(Usage(arg + " needs a value"));
      return argv[++i];
    };
    if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
      inputs.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "-q" || arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "-o" || arg == "--output") {
      options.picture_path = take_value();
    } else if (arg == "--format") {
      const std::string name = take_value();
      format = FormatNamed(name);
      if (!format)
        throw InputError(Usage("--format takes svg, png, pdf or html, not '" + name + "'"));
    } else if (arg == "--cells") {
      options.picture.cells = ParseCells(take_value());
    } else if (arg == "--width") {
      options.picture.width = ParseRange(arg, take_value(), kMinPictureSize, kMaxPictureSize);
    } else if (arg == "--height") {
      options.picture.height = ParseRange(arg, take_value(), kMinPictureSize, kMaxPictureSize);
    } else if (arg == "--dpi") {
      options.picture.dpi = ParseRange(arg, take_value(), kMinDpi, kMaxDpi);
    } else if (arg == "--json") {
      options.json_path = take_value();
    } else if (arg == "--csv") {
      options.csv_path = take_value();
    } else if (arg == "-m" || arg == "--method") {
      options.method_name = take_value();
      const auto found = kMethods.find(options.method_name);
      if (found == kMethods.end()) {
        throw InputError(Usage("unknown linkage method '" + options.method_name +
                               "' (average, complete, single, centroid, ward)"));
      }
      options.method_code = found->second;
    } else if (arg == "-s" || arg == "--scale") {
      const std::string which = take_value();
      if (which == "row") {
        options.scaling = Scaling::kRow;
      } else if (which == "column") {
        options.scaling = Scaling::kColumn;
      } else if (which == "none") {
        options.scaling = Scaling::kNone;
      } else {
        throw InputError(Usage("--scale takes row, column or none, not '" + which + "'"));
      }
    } else if (arg == "--row-k") {
      options.row_cut = {std::nullopt, ParseCount(arg, take_value()), true};
    } else if (arg == "--col-k") {
      options.col_cut = {std::nullopt, ParseCount(arg, take_value()), true};
    } else if (arg == "--row-cut") {
      options.row_cut = {ParseHeight(arg, take_value()), std::nullopt, true};
    } else if (arg == "--col-cut") {
      options.col_cut = {ParseHeight(arg, take_value()), std::nullopt, true};
    } else if (arg == "--impute") {
      const std::string how = take_value();
      if (how != "row-mean") {
        throw InputError(Usage("--impute takes row-mean, not '" + how + "'"));
      }
      options.impute_row_mean = true;
    } else if (arg == "-d" || arg == "--delimiter") {
      options.read.delimiter = ParseDelimiter(take_value());
    } else if (arg == "--header") {
      options.read.header = ParsePresence(arg, take_value());
    } else if (arg == "--row-names") {
      options.read.row_names = ParsePresence(arg, take_value());
    } else {
      throw InputError(Usage("unknown option '" + arg + "'"));
    }
  }
  if (options.help) return options;
  if (inputs.empty()) throw InputError(Usage("no INPUT file given"));
  if (inputs.size() > 1) throw InputError(Usage("more than one INPUT given: '" + inputs[1] + "'"));
  options.input = inputs.front();
  ResolveFormat(options, format);
  const int to_stdout =
      (options.picture_path == "-") + (options.json_path == "-") + (options.csv_path == "-");
  if (to_stdout > 1) throw InputError(Usage("only one output can go to standard output"));
  if (!options.row_cut.height && !options.row_cut.clusters) {
    options.row_cut.clusters = kDefaultRowClusters;
  }
  if (!options.col_cut.height && !options.col_cut.clusters) {
    options.col_cut.clusters = kDefaultColumnClusters;
  }
  return options;
}

}  // namespace heatclust::cli
