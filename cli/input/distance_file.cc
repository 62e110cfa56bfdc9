// SPDX-License-Identifier: MIT
#include "cli/input/distance_file.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "cli/base/input_error.h"
#include "cli/base/printable.h"
#include "cli/base/table.h"
#include "cli/input/csv_reader.h"

namespace heatclust::cli {
namespace {

// Turns a table file of precomputed dissimilarities into one condensed vector of pair values.
// ReadDistanceFile reads the table, has CheckValues refuse missing and negative entries, and then
// decides by shape between a full square, which FromSquare checks and condenses, and a single row
// or column, whose values are returned as they stand. The small helpers index the label vectors
// and word the error messages.
std::size_t Size(int count) { return static_cast<std::size_t>(count); }

std::string Number(double value) {
  // The longest text %.17g makes of a finite double, such as -1.7976931348623157e+308, has 24
  // characters, so it fits with its terminator.
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Where(const std::string& path, const Table& table, int i, int j) {
  return Printable(path) + ": row " + Quoted(table.row_names[Size(i)]) + ", column " +
         Quoted(table.col_names[Size(j)]);
}

void CheckValues(const std::string& path, const Table& table) {
  if (!table.missing.empty()) {
    const Cell& cell = table.missing.front();
    throw InputError(Printable(path) + ":" + std::to_string(cell.line) + ":" +
                     std::to_string(cell.field) +
                     ": a dissimilarity is missing; precomputed dissimilarities must be complete");
  }
  for (int j = 0; j < table.cols; ++j) {
    for (int i = 0; i < table.rows; ++i) {
      if (table.at(i, j) < 0) {
        throw InputError(Where(path, table, i, j) + ": negative dissimilarity " +
                         Number(table.at(i, j)));
      }
    }
  }
}

bool Symmetric(double a, double b) {
  // The margin is relative: 1 and 1.0000000005 differ by 5e-10 and pass, while 0 passes only
  // against another 0, which the <= lets through.
  return std::fabs(a - b) <= kSymmetryTolerance * std::max(std::fabs(a), std::fabs(b));
}

std::vector<double> FromSquare(const std::string& path, const Table& table) {
  const int n = table.rows;
  std::vector<double> condensed;
  condensed.reserve(Size(n) * Size(n - 1) / 2);
  for (int i = 0; i < n; ++i) {
    if (table.at(i, i) != 0) {
      throw InputError(Where(path, table, i, i) + ": the diagonal must be 0, not " +
                       Number(table.at(i, i)));
    }
    // Taking j > i for each i walks the lower triangle column by column: for n = 4 the (row,
    // column) pairs come out as (1,0), (2,0), (3,0), (2,1), (3,1), (3,2).
    for (int j = i + 1; j < n; ++j) {
      const double lower = table.at(j, i);
      if (!Symmetric(lower, table.at(i, j))) {
        throw InputError(Where(path, table, i, j) + ": the matrix is not symmetric (" +
                         Number(table.at(i, j)) + " here, " + Number(lower) + " at row " +
                         Quoted(table.row_names[Size(j)]) + ", column " +
                         Quoted(table.col_names[Size(i)]) + ")");
      }
      condensed.push_back(lower);
    }
  }
  return condensed;
}

}  // namespace

std::vector<double> ReadDistanceFile(const std::string& path, int count, const std::string& option,
                                     const char* what) {
  ReadOptions read;
  read.min_extent = 1;
  const Table table = ReadTableFile(path, read);
  CheckValues(path, table);
  const std::size_t pairs = Size(count) * Size(count - 1) / 2;
  if (table.rows == count && table.cols == count) return FromSquare(path, table);
  // For 4 items there are 4 * 3 / 2 = 6 pairs, so a 1 x 6 or a 6 x 1 table passes here, where a 4
  // x 4 one returned above.
  const bool line = table.rows == 1 || table.cols == 1;
  if (line && table.values.size() == pairs) return table.values;
  throw InputError(Printable(path) + ": " + std::to_string(table.rows) + " x " +
                   std::to_string(table.cols) + " values do not fit the " + std::to_string(count) +
                   " " + what + " (" + option + " takes a " + std::to_string(count) + " x " +
                   std::to_string(count) + " matrix or " + std::to_string(pairs) +
                   " values in one row or column)");
}

}  // namespace heatclust::cli
