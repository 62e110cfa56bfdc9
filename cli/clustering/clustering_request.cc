// SPDX-License-Identifier: MIT
#include "cli/clustering/clustering_request.h"

namespace heatclust::cli {

// Turns the request's settings into fixed words for output; each function returns a string
// literal, so callers neither free the result nor keep the request alive for it.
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

const char* HeightsName(Heights heights) {
  return heights == Heights::kLiteral ? "literal" : "distance";
}

const char* ClusteringName(const ClusteringRequest& request) {
  return request.independent ? "each dimension on its own" : "two-way";
}

}  // namespace heatclust::cli
