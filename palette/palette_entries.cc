// SPDX-License-Identifier: MIT
// Plain-named entries for the palettes, for hosts that cannot take a C++
// vector: the colours are copied into the caller's buffer as 4 reals each.
#include <algorithm>
#include <vector>

#include "interface/heatclust.h"
#include "interface/internal/entry_guard.h"
#include "palette/palette.h"

namespace {

// The palette is complete before the first write, so a host whose call
// runs out of memory finds its buffer as it was.
void CopyPalette(const std::vector<R::Color_T<double>>& palette, double* colors) {
  for (const R::Color_T<double>& color : palette) {
    *colors++ = color.red;
    *colors++ = color.green;
    *colors++ = color.blue;
    *colors++ = color.alpha;
  }
}

}  // namespace

extern "C" void ProcessRainbowColors(const int* n, double* colors) {
  heatclust::RunEntry([&] { CopyPalette(R::GetRainbowColors(*n), colors); });
}

extern "C" void ProcessHeatColors(const int* n, double* colors) {
  heatclust::RunEntry([&] { CopyPalette(R::GetHeatColors(*n), colors); });
}
