// SPDX-License-Identifier: MIT
// ProcessClusterOnRect with arbitrary marks, counts and colour counts, and
// a rectangle buffer of exactly 7 * K reals for the K the marks imply. The
// call must return, write only inside that buffer, and give every
// rectangle a finite colour.
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "interface/heatclust.h"

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzInput in(bytes, size);
  const int dims[2] = {in.Count(0, 24) - 2, in.Count(0, 24) - 2};
  std::vector<double> row_marks(static_cast<size_t>(dims[0] > 0 ? dims[0] : 0));
  std::vector<double> col_marks(static_cast<size_t>(dims[1] > 0 ? dims[1] : 0));
  long row_bands = 0, col_bands = 0;
  for (double& mark : row_marks) {
    mark = in.Byte() % 2 == 0 ? 1.0 : in.Real();
    row_bands += mark == 1.0;
  }
  for (double& mark : col_marks) {
    mark = in.Byte() % 2 == 0 ? 1.0 : in.Real();
    col_bands += mark == 1.0;
  }
  const double extent[2] = {in.Real(), in.Real()};
  const double origin[2] = {in.Real(), in.Real()};
  const int color_count = in.Byte() % 4 == 0 ? in.Int32() : in.Count(0, 12) - 2;
  const size_t rectangles = static_cast<size_t>(row_bands * col_bands);
  std::vector<double> rects(7 * rectangles);

  ProcessClusterOnRect(dims, extent, origin, row_marks.data(), col_marks.data(), rects.data(),
                       &color_count);

  for (size_t r = 0; r < rectangles; ++r) {
    for (size_t c = 4; c < 7; ++c) {
      Require(std::isfinite(rects[r + c * rectangles]), "rectangle colours are finite");
    }
  }
  return 0;
}
