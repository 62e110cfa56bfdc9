// SPDX-License-Identifier: MIT
// Progress on standard error, phase by phase with the elapsed time, for
// inputs large enough that the user would otherwise wait in silence.
#ifndef HEATCLUST_CLI_APP_PROGRESS_H_
#define HEATCLUST_CLI_APP_PROGRESS_H_

#include <chrono>
#include <string>

namespace heatclust::cli {

class Progress {
 public:
  Progress() : start_(std::chrono::steady_clock::now()) {}

  // Decides, once the matrix size is known, whether phases are reported:
  // only when not quiet and the clustering (with the optimal leaf order
  // when asked for) is expected to take a second or more.
  void Enable(bool quiet, int rows, int cols, bool optimal_order);
  void Phase(const std::string& what) const;

 private:
  std::chrono::steady_clock::time_point start_;
  bool enabled_ = false;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_APP_PROGRESS_H_
