// SPDX-License-Identifier: MIT
// The colour of a missing cell, shared by every drawing of the heat map:
// a mid grey, apart from both ends and the near-white middle of the
// blue-white-red scale.
#ifndef HEATCLUST_CLI_VIEW_MISSING_COLOUR_H_
#define HEATCLUST_CLI_VIEW_MISSING_COLOUR_H_

namespace heatclust::cli {

inline constexpr unsigned char kMissingRed = 0x80;
inline constexpr unsigned char kMissingGreen = 0x80;
inline constexpr unsigned char kMissingBlue = 0x80;
inline constexpr char kMissingColourName[] = "grey (#808080)";
inline constexpr char kMissingColourHex[] = "#808080";

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_MISSING_COLOUR_H_
