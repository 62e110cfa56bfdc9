// The command line: what to read, how to cluster and cut, what to write.
#ifndef HEATCLUST_CLI_OPTIONS_H_
#define HEATCLUST_CLI_OPTIONS_H_

#include <optional>
#include <string>

#include "cli/csv_reader.h"

namespace heatclust::cli {

enum class Scaling { kNone, kRow, kColumn };

// Where one dimension's tree is cut: at a height, or into k clusters.
struct Cut {
  std::optional<double> height;
  std::optional<int> clusters;
  bool given = false;  // false: the default k, lowered to the leaf count if need be
};

struct Options {
  bool help = false;
  bool version = false;
  bool quiet = false;
  std::string input;
  std::string svg_path;  // "-" writes to standard output
  std::string json_path;
  std::string csv_path;
  std::string method_name = "average";
  int method_code = 1;
  Scaling scaling = Scaling::kNone;
  bool impute_row_mean = false;
  ReadOptions read;
  Cut row_cut;
  Cut col_cut;
};

inline constexpr int kDefaultRowClusters = 3;
inline constexpr int kDefaultColumnClusters = 2;

// Throws InputError with a usage message for anything it cannot take.
Options ParseOptions(int argc, const char* const* argv);

// The --help text.
std::string UsageText();

const char* ScalingName(Scaling scaling);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_OPTIONS_H_
