// SPDX-License-Identifier: MIT
// Matrices that stress the row clustering's tie and NaN rules.
#ifndef HEATCLUST_TESTS_SUPPORT_BICLUST_TEST_MATRICES_H_
#define HEATCLUST_TESTS_SUPPORT_BICLUST_TEST_MATRICES_H_

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "views/matrix2d.h"

namespace heatclust::testing {

// A column-major matrix that owns its values.
struct TestMatrix {
  std::string name;
  int rows;
  int cols;
  std::vector<double> values;

  R::Matrix2D<double> View() { return R::Matrix2D<double>{values.data(), rows, cols}; }
};

enum class Fill {
  kNormal,     // continuous values: ties only by chance
  kSmallInts,  // values 0, 1, 2: many equal distances
  kRepeated,   // copies of a few distinct rows: many zero distances
};

inline TestMatrix RandomTestMatrix(int rows, int cols, Fill fill, unsigned seed) {
  std::mt19937 gen(seed);
  TestMatrix m{"", rows, cols, {}};
  const auto size =
      static_cast<std::size_t>(rows > 0 ? rows : 0) * static_cast<std::size_t>(cols > 0 ? cols : 0);
  m.values.resize(size);
  std::normal_distribution<double> normal;
  std::uniform_int_distribution<int> small(0, 2);
  for (double& x : m.values) x = fill == Fill::kSmallInts ? small(gen) : normal(gen);
  if (fill == Fill::kRepeated && rows > 0) {
    const int distinct = 1 + static_cast<int>(gen() % 4);
    std::uniform_int_distribution<int> pick(0, distinct < rows ? distinct - 1 : rows - 1);
    for (int i = 0; i < rows; ++i) {
      const int from = pick(gen);
      for (int j = 0; j < cols; ++j) m.values[i + j * rows] = m.values[from + j * rows];
    }
  }
  m.name = std::to_string(rows) + "x" + std::to_string(cols) + " fill " +
           std::to_string(static_cast<int>(fill)) + " seed " + std::to_string(seed);
  return m;
}

// Puts `value` into one entry of row i (or every entry when `whole_row`).
inline void Poison(TestMatrix& m, int i, double value, bool whole_row, unsigned seed) {
  if (m.cols < 1) return;
  const int j = static_cast<int>(seed % static_cast<unsigned>(m.cols));
  for (int k = 0; k < m.cols; ++k) {
    if (whole_row || k == j) m.values[i + k * m.rows] = value;
  }
  m.name += " row " + std::to_string(i) + "=" + std::to_string(value);
}

// Bit for bit, zeros' signs included; any NaN matches any NaN. The sign and
// payload of a NaN made from two NaNs depend on which operand the machine
// instruction lists first, which the compiler may swap for + and *; no
// choice of pair depends on them.
inline bool SameValue(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace heatclust::testing

#endif  // HEATCLUST_TESTS_SUPPORT_BICLUST_TEST_MATRICES_H_
