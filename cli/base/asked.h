// SPDX-License-Identifier: MIT
// What the user asked for, as the layers below the command line name it in
// their messages and notes. Only the command line knows how each is asked
// for (an option's name): it words every placeholder Named() leaves in a
// message before the message is shown (cli/app/option_words.h), so that the
// same layers could serve another front-end in its own words.
#ifndef HEATCLUST_CLI_BASE_ASKED_H_
#define HEATCLUST_CLI_BASE_ASKED_H_

#include <string>

namespace heatclust::cli {

enum class Asked {
  kBranchColors,
  kCenter,
  kColAnnotations,
  kColDistances,
  kColK,
  kColSplit,
  kColSplitOrder,
  kDecimal,
  kDpi,
  kHeader,
  kHeight,
  kImpute,
  kLabelCols,
  kLabelRows,
  kMemory,
  kNumberFormat,
  kOptimalOrder,
  kRowAnnotations,
  kRowDistances,
  kRowK,
  kRowSplit,
  kRowSplitOrder,
  kScale,
  kTwoWay,
  kVmax,
  kVmin,
  kWidth,
  kCount  // the number of the above
};

// Marks the start and the end of a placeholder; Printable() escapes it in
// every text a user gave, so no input can forge one.
inline constexpr char kAskedMark = '\x1f';

// The placeholder for `what` in a message.
inline std::string Named(Asked what) {
  return std::string(1, kAskedMark) + std::to_string(static_cast<int>(what)) + kAskedMark;
}

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_BASE_ASKED_H_
