// SPDX-License-Identifier: MIT
// A non-owning view of a caller's column-major matrix.
#ifndef HEATCLUST_VIEWS_MATRIX2D_H_
#define HEATCLUST_VIEWS_MATRIX2D_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace R {

// Element (i, j) lies at data[i + j * rows]: `rows` is also the column
// stride. Copies share the caller's block; the view never allocates.
template <class T>
struct Matrix2D {
  T* data;
  int rows;
  int cols;

  // Formed in unsigned 32-bit arithmetic, so a view covers fewer than 2^32
  // elements; a larger position wraps instead of overflowing.
  std::uint32_t Position(int i, int j) const {
    return static_cast<std::uint32_t>(i) +
           static_cast<std::uint32_t>(j) * static_cast<std::uint32_t>(rows);
  }

  T& operator()(int i, int j) const { return data[Position(i, j)]; }
};

static_assert(std::is_standard_layout_v<Matrix2D<double>>);
static_assert(std::is_trivially_copyable_v<Matrix2D<double>>);
static_assert(offsetof(Matrix2D<double>, data) == 0);
static_assert(offsetof(Matrix2D<double>, rows) == sizeof(double*));
static_assert(offsetof(Matrix2D<double>, cols) == sizeof(double*) + sizeof(int));

}  // namespace R

#endif  // HEATCLUST_VIEWS_MATRIX2D_H_
