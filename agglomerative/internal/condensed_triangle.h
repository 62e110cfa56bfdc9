// SPDX-License-Identifier: MIT
// Upper-triangle storage of one dimension's pairwise values: entry (p, q),
// p < q, of k positions. Row p (its entries q = p + 1 ... k - 1) is
// contiguous, so a scan over a position's later partners reads one run.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_CONDENSED_TRIANGLE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_CONDENSED_TRIANGLE_H_

#include <cstddef>
#include <optional>
#include <vector>

#include "agglomerative/internal/page_memory.h"

namespace heatclust {

// Rows [begin, end) of a triangle.
struct RowRun {
  int begin;
  int end;
};

class CondensedTriangle {
 public:
  explicit CondensedTriangle(int k) : CondensedTriangle(k, SystemPages()) {}
  CondensedTriangle(int k, const PageSource& pages)
      : count_(k),
        size_(PairCount(k)),
        // Left uninitialised: every user fills the triangle before reading
        // it, and the first touch of a large triangle is the costly one.
        owned_(std::in_place, size_, false, pages),
        values_(owned_->data()),
        row_(static_cast<std::size_t>(k < 0 ? 0 : k)) {
    IndexRows(k);
  }

  // Only the rows of `runs` (ascending, disjoint) of a triangle of k
  // positions, stored one after another: a process that owns those rows
  // reads and writes them at their usual (p, q). Other rows are never
  // touched.
  CondensedTriangle(int k, const std::vector<RowRun>& runs, const PageSource& pages)
      : count_(k),
        size_(PairsIn(k, runs)),
        owned_(std::in_place, size_, false, pages),
        values_(owned_->data()),
        row_(static_cast<std::size_t>(k < 0 ? 0 : k), 0) {
    std::size_t offset = 0;
    for (const RowRun& run : runs) {
      for (int p = run.begin; p < run.end; ++p) {
        row_[p] = offset;
        offset += static_cast<std::size_t>(k - 1 - p);
      }
    }
  }

  // A triangle over the caller's k(k - 1)/2 values, in the same order; the
  // caller keeps ownership and the triangle writes into them.
  CondensedTriangle(int k, double* caller_values)
      : count_(k),
        size_(PairCount(k)),
        values_(caller_values),
        row_(static_cast<std::size_t>(k < 0 ? 0 : k)) {
    IndexRows(k);
  }

  static std::size_t PairCount(int k) {
    const std::size_t kk = k < 1 ? 0 : static_cast<std::size_t>(k);
    return kk * (kk - (kk > 0 ? 1 : 0)) / 2;
  }

  // Where row p of a triangle of k positions starts: the pairs of the rows
  // before it. Every layout of these triangles uses this one formula.
  static std::size_t RowStart(int k, int p) {
    const std::size_t kk = static_cast<std::size_t>(k);
    const std::size_t pp = static_cast<std::size_t>(p);
    return pp * (2 * kk - pp - 1) / 2;
  }

  // The pairs of the rows of `runs`.
  static std::size_t PairsIn(int k, const std::vector<RowRun>& runs) {
    std::size_t pairs = 0;
    for (const RowRun& run : runs) pairs += RowStart(k, run.end) - RowStart(k, run.begin);
    return pairs;
  }

  // The first row whose start is at least `pairs` (k when none is), so
  // that rows can be shared out by their number of pairs.
  static int RowAtPair(int k, std::size_t pairs) {
    int low = 0;
    int high = k;
    while (low < high) {
      const int mid = low + (high - low) / 2;
      if (RowStart(k, mid) < pairs) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }

  int count() const { return count_; }
  std::size_t size() const { return size_; }
  double* data() { return values_; }
  const double* data() const { return values_; }

  // Entry (p, q) for p < q.
  double& at(int p, int q) { return values_[row_[p] + static_cast<std::size_t>(q - p - 1)]; }
  double at(int p, int q) const { return values_[row_[p] + static_cast<std::size_t>(q - p - 1)]; }
  // Entry of the unordered pair {p, q}, p != q.
  double& pair(int p, int q) { return p < q ? at(p, q) : at(q, p); }
  double pair(int p, int q) const { return p < q ? at(p, q) : at(q, p); }

  // Entries (p, p + 1) ... (p, k - 1), in that order.
  double* row(int p) { return values_ + row_[p]; }
  const double* row(int p) const { return values_ + row_[p]; }

 private:
  void IndexRows(int k) {
    for (int p = 0; p < k; ++p) row_[p] = RowStart(k, p);
  }

  int count_;
  std::size_t size_;
  std::optional<PageBuffer> owned_;  // empty over the caller's values
  double* values_;
  std::vector<std::size_t> row_;  // where row p starts
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_CONDENSED_TRIANGLE_H_
