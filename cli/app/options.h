// SPDX-License-Identifier: MIT
// The command line: what to read, how to cluster and cut, what to write.
#ifndef HEATCLUST_CLI_APP_OPTIONS_H_
#define HEATCLUST_CLI_APP_OPTIONS_H_

#include <optional>
#include <string>

#include "cli/clustering/clustering_request.h"
#include "cli/input/csv_reader.h"
#include "cli/outputs/tree_export.h"
#include "cli/picture/picture_options.h"
#include "cli/view/view_request.h"

namespace heatclust::cli {

struct Options {
  bool help = false;
  bool version = false;
  bool quiet = false;
  std::string input;
  std::optional<std::string> title;  // --title; nullopt: the input's file name and the run
  std::string picture_path;          // "-" writes to standard output
  std::string json_path;
  std::string csv_path;
  bool independent_given = false;  // --independent, the default's own name
  bool two_way_given = false;      // --two-way
  DimensionRequest both;           // --metric, before it is settled per dimension
  ReadOptions read;
  // The threads are the usable cores unless given.
  ClusteringRequest clustering;
  ViewRequest view;
  TreeExportRequest tree_exports;
  PictureOptions picture;
};

// Throws InputError with a usage message for anything it cannot take.
Options ParseOptions(int argc, const char* const* argv);

// The --help text.
std::string UsageText();

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_APP_OPTIONS_H_
