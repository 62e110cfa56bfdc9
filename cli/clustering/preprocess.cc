// SPDX-License-Identifier: MIT
#include "cli/clustering/preprocess.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

// Mean and sample standard deviation of the present values among `count`,
// `at(k)` the k-th. Two passes, so the spread is not lost to cancellation.
template <class At>
void MeanAndSd(int count, At at, double& mean, double& sd) {
  double sum = 0;
  int present = 0;
  for (int k = 0; k < count; ++k) {
    if (std::isnan(at(k))) continue;
    sum += at(k);
    ++present;
  }
  mean = sum / present;
  double squares = 0;
  for (int k = 0; k < count; ++k) {
    if (std::isnan(at(k))) continue;
    const double d = at(k) - mean;
    squares += d * d;
  }
  sd = present > 1 ? std::sqrt(squares / (present - 1)) : 0.0;
}

// Under pairwise skipping, a line with no value has no dissimilarity to
// any other, and would only be merged by force at an infinite height.
void CheckSomethingPresent(const Table& table, const std::string& name) {
  std::vector<int> row_present(static_cast<std::size_t>(table.rows), 0);
  for (int j = 0; j < table.cols; ++j) {
    int present = 0;
    for (int i = 0; i < table.rows; ++i) {
      if (std::isnan(table.at(i, j))) continue;
      ++present;
      ++row_present[static_cast<std::size_t>(i)];
    }
    if (present == 0) {
      throw InputError(Printable(name) + ": column " +
                       Quoted(table.col_names[static_cast<std::size_t>(j)]) +
                       " has no values, so no dissimilarity to the other columns");
    }
  }
  for (int i = 0; i < table.rows; ++i) {
    if (row_present[static_cast<std::size_t>(i)] == 0) {
      throw InputError(Printable(name) + ": row " +
                       Quoted(table.row_names[static_cast<std::size_t>(i)]) +
                       " has no values, so no dissimilarity to the other rows");
    }
  }
}

}  // namespace

void HandleMissing(Table& table, const std::string& name, MissingPolicy policy) {
  if (table.missing.empty()) return;
  if (policy == MissingPolicy::kPairwise) return CheckSomethingPresent(table, name);
  if (policy == MissingPolicy::kRefuse) {
    const Cell& first = table.missing.front();
    const std::string text = first.text.empty() ? "an empty cell" : Quoted(first.text);
    throw InputError(Printable(name) + ":" + std::to_string(first.line) + ":" +
                     std::to_string(first.field) + ": missing value " + text + " (" +
                     std::to_string(table.missing.size()) +
                     " missing in all): the two-way clustering needs every value; pass --impute "
                     "row-mean to replace missing values by their row's mean, or drop "
                     "--two-way to skip them pair by pair");
  }
  std::vector<double> sums(static_cast<std::size_t>(table.rows), 0.0);
  std::vector<int> present(static_cast<std::size_t>(table.rows), 0);
  for (int j = 0; j < table.cols; ++j) {
    for (int i = 0; i < table.rows; ++i) {
      const double value = table.at(i, j);
      if (std::isnan(value)) continue;
      sums[static_cast<std::size_t>(i)] += value;
      ++present[static_cast<std::size_t>(i)];
    }
  }
  for (const Cell& cell : table.missing) {
    const auto row = static_cast<std::size_t>(cell.row);
    if (present[row] == 0) {
      throw InputError(Printable(name) + ":" + std::to_string(cell.line) + ": row " +
                       Quoted(table.row_names[row]) +
                       " has no values to impute its missing cells from");
    }
    const double mean = sums[row] / present[row];
    if (!std::isfinite(mean)) {
      throw InputError(Printable(name) + ":" + std::to_string(cell.line) + ": the mean of row " +
                       Quoted(table.row_names[row]) + " is not finite");
    }
    table.at(cell.row, cell.column) = mean;
  }
}

void Scale(Table& table, Scaling scaling) {
  if (scaling == Scaling::kNone) return;
  const bool by_row = scaling == Scaling::kRow;
  const int lines = by_row ? table.rows : table.cols;
  const int length = by_row ? table.cols : table.rows;
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int k) -> double& { return by_row ? table.at(line, k) : table.at(k, line); };
    double mean = 0;
    double sd = 0;
    MeanAndSd(length, at, mean, sd);
    if (!std::isfinite(mean) || !std::isfinite(sd)) {
      // The sum or the squares overflowed, not the z-scores: the line is
      // scaled by the power of two 2^-e that brings its largest magnitude
      // below 1 (exact: only the exponents change) and measured again. The
      // z-scores do not depend on that factor, and ordinary lines never
      // come here, so their bits stay those of the plain formula.
      double largest = 0;
      for (int k = 0; k < length; ++k) {
        if (!std::isnan(at(k))) largest = std::max(largest, std::fabs(at(k)));
      }
      int exponent = 0;
      (void)std::frexp(largest, &exponent);
      for (int k = 0; k < length; ++k) {
        if (!std::isnan(at(k))) at(k) = std::ldexp(at(k), -exponent);
      }
      MeanAndSd(length, at, mean, sd);
    }
    if (!std::isfinite(mean) || !std::isfinite(sd)) {
      throw InputError(
          std::string("the values of ") + (by_row ? "row " : "column ") +
          Quoted((by_row ? table.row_names : table.col_names)[static_cast<std::size_t>(line)]) +
          " are too large to scale");
    }
    for (int k = 0; k < length; ++k) {
      if (!std::isnan(at(k))) at(k) = sd > 0 ? (at(k) - mean) / sd : 0.0;
    }
  }
}

}  // namespace heatclust::cli
