// SPDX-License-Identifier: MIT
// The command line: what to read, how to cluster and cut, what to write.
#ifndef HEATCLUST_CLI_OPTIONS_H_
#define HEATCLUST_CLI_OPTIONS_H_

#include <optional>
#include <string>

#include "cli/csv_reader.h"
#include "cli/extras_options.h"
#include "cli/picture/layout_requests.h"
#include "cli/picture/picture_options.h"

namespace heatclust::cli {

enum class Scaling { kNone, kRow, kColumn };

// What a tree's heights are: each merge's distance, or the literal heights
// of the library's height rule (the previous height held in 32 bits, a
// merge below it lifted to previous + 1).
enum class Heights { kDistance, kLiteral };

// Where a dimension clustered on its own keeps its dissimilarities: stored
// as the condensed triangle, computed from the data as they are needed
// (ClusterData: single, ward.D2, centroid and median), or chosen by size.
enum class MemoryPath { kAuto, kStored, kData };

// From this many items on, auto takes single linkage from the data even when
// the triangle fits: the spanning tree over computed distances is then the
// faster path (docs/measurements.md).
inline constexpr int kDataSingleFrom = 5000;

// Where one dimension's tree is cut: at a height, or into k clusters.
struct Cut {
  std::optional<double> height;
  std::optional<int> clusters;
  bool given = false;  // false: the default k, lowered to the leaf count if need be
};

// How one dimension is clustered when each is clustered on its own.
struct DimensionOptions {
  std::string metric_name;     // empty until ParseOptions settles it
  int metric_code = 0;         // RowDistances' code
  std::string distances_path;  // precomputed dissimilarities, or empty
  bool tree = true;            // false: the input order, no dendrogram
};

struct Options {
  bool help = false;
  bool version = false;
  bool quiet = false;
  std::string input;
  std::string picture_path;  // "-" writes to standard output
  std::string json_path;
  std::string csv_path;
  std::string method_name = "average";
  int method_code = 1;   // Agl's code; -1 for a method only R's hclust has
  int linkage_code = 4;  // ClusterDistances' code; ward is ward.D2's 8
  // Each dimension clustered on its own from its dissimilarities (the
  // default), or both in the one two-way agglomeration (--two-way).
  bool independent = true;
  bool independent_given = false;  // --independent, the default's own name
  bool two_way_given = false;      // --two-way
  std::string independent_reason;  // what needs each dimension on its own, for messages
  // Trees given in files (Newick or the tool's JSON), replacing the
  // clustering of their dimension; empty for none.
  std::string row_tree_path;
  std::string col_tree_path;
  bool optimal_order = false;
  MemoryPath memory = MemoryPath::kAuto;
  DimensionOptions both;  // --metric, before it is settled per dimension
  DimensionOptions row;
  DimensionOptions col;
  Scaling scaling = Scaling::kNone;
  bool impute_row_mean = false;
  Heights heights = Heights::kDistance;
  int threads = 1;  // set to the usable cores unless given
  ReadOptions read;
  Cut row_cut;
  Cut col_cut;
  ExtrasOptions extras;
  PictureOptions picture;
  // The picture's layout and branch colours as asked; ViewRequestsFrom
  // (cli/app/view_requests.h) hands them on to the view.
  std::optional<std::string> title;  // --title; nullopt: the input's file name and the run
  LegendPlace legend = LegendPlace::kRight;
  LabelAngle col_label_angle = LabelAngle::k90;
  std::string branch_colors = "okabe-ito";  // a set's name, or annotation:TRACK
  // --row-split, --col-split: an annotation track's name, or ""; the
  // groups' order as given (NAME,NAME,...), or "" for their first appearance.
  std::string row_split, col_split;
  std::string row_split_order, col_split_order;
};

inline constexpr int kDefaultRowClusters = 3;
inline constexpr int kDefaultColumnClusters = 2;

// Throws InputError with a usage message for anything it cannot take.
Options ParseOptions(int argc, const char* const* argv);

// The --help text.
std::string UsageText();

const char* ScalingName(Scaling scaling);
const char* HeightsName(Heights heights);

// Which clustering made the trees, as every output names it.
const char* ClusteringName(const Options& options);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_OPTIONS_H_
