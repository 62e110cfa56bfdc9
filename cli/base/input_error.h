// SPDX-License-Identifier: MIT
// The two kinds of failure the command line tells apart by exit code: a
// problem with what the user gave (status 2) and everything else (status 1).
#ifndef HEATCLUST_CLI_BASE_INPUT_ERROR_H_
#define HEATCLUST_CLI_BASE_INPUT_ERROR_H_

#include <stdexcept>
#include <string>

namespace heatclust::cli {

// Bad input data or bad usage; the message is shown as it is.
class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadInput = 2;

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_BASE_INPUT_ERROR_H_
