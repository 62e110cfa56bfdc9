// SPDX-License-Identifier: MIT
// A non-owning view of a caller's vector.
#ifndef HEATCLUST_VIEWS_VECTOR_H_
#define HEATCLUST_VIEWS_VECTOR_H_

#include <cstddef>
#include <type_traits>

namespace R {

// Copies share the caller's block, which must outlive every view of it.
template <class T>
struct Vector {
  T* data;
  int size;

  // The index is not checked against size; a const view still gives writable elements.
  T& operator[](int i) const { return data[i]; }
};

static_assert(std::is_standard_layout_v<Vector<double>>);
static_assert(std::is_trivially_copyable_v<Vector<int>>);
static_assert(offsetof(Vector<double>, data) == 0);
static_assert(offsetof(Vector<double>, size) == sizeof(double*));

}  // namespace R

#endif  // HEATCLUST_VIEWS_VECTOR_H_
