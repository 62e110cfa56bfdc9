// SPDX-License-Identifier: MIT
// Points, line segments and colours, passed by value between the parts of
// the library. Their field orders are part of the interface: a run of k
// segments is 4*k contiguous coordinates, a run of n colours 4*n reals.
#ifndef HEATCLUST_VIEWS_RECORDS_H_
#define HEATCLUST_VIEWS_RECORDS_H_

#include <cstddef>
#include <type_traits>

namespace R {

template <class T>
struct Point2D_T {
  T x;
  T y;
};

template <class T>
struct Line_T {
  Point2D_T<T> start;
  Point2D_T<T> end;
};

// Components from 0 to 1; every palette colour is opaque (alpha 1).
template <class T>
struct Color_T {
  T red;
  T green;
  T blue;
  T alpha;
};

static_assert(std::is_standard_layout_v<Point2D_T<double>>);
static_assert(sizeof(Point2D_T<double>) == 2 * sizeof(double));
static_assert(offsetof(Point2D_T<double>, y) == sizeof(double));

static_assert(std::is_standard_layout_v<Line_T<double>>);
static_assert(sizeof(Line_T<double>) == 4 * sizeof(double));
static_assert(offsetof(Line_T<double>, end) == 2 * sizeof(double));

static_assert(std::is_standard_layout_v<Color_T<double>>);
static_assert(sizeof(Color_T<double>) == 4 * sizeof(double));
static_assert(offsetof(Color_T<double>, green) == 1 * sizeof(double));
static_assert(offsetof(Color_T<double>, blue) == 2 * sizeof(double));
static_assert(offsetof(Color_T<double>, alpha) == 3 * sizeof(double));

}  // namespace R

#endif  // HEATCLUST_VIEWS_RECORDS_H_
