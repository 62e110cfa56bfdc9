// Upper-triangle storage of one dimension's pairwise values: entry (p, q),
// p < q, of k positions. Row p (its entries q = p + 1 ... k - 1) is
// contiguous, so a scan over a position's later partners reads one run.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_CONDENSED_TRIANGLE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_CONDENSED_TRIANGLE_H_

#include <cstddef>
#include <memory>
#include <vector>

namespace heatclust {

class CondensedTriangle {
 public:
  explicit CondensedTriangle(int k)
      : count_(k),
        size_(PairCount(k)),
        // Left uninitialised: every user fills the triangle before reading
        // it, and the first touch of a large triangle is the costly one.
        values_(new double[size_], Ownership{true}),
        row_(static_cast<std::size_t>(k)) {
    IndexRows(k);
  }

  // A triangle over the caller's k(k - 1)/2 values, in the same order; the
  // caller keeps ownership and the triangle writes into them.
  CondensedTriangle(int k, double* caller_values)
      : count_(k),
        size_(PairCount(k)),
        values_(caller_values, Ownership{false}),
        row_(static_cast<std::size_t>(k < 0 ? 0 : k)) {
    IndexRows(k);
  }

  static std::size_t PairCount(int k) {
    const std::size_t kk = k < 1 ? 0 : static_cast<std::size_t>(k);
    return kk * (kk - (kk > 0 ? 1 : 0)) / 2;
  }

  int count() const { return count_; }
  std::size_t size() const { return size_; }
  double* data() { return values_.get(); }
  const double* data() const { return values_.get(); }

  // Entry (p, q) for p < q.
  double& at(int p, int q) { return values_[row_[p] + static_cast<std::size_t>(q - p - 1)]; }
  double at(int p, int q) const { return values_[row_[p] + static_cast<std::size_t>(q - p - 1)]; }
  // Entry of the unordered pair {p, q}, p != q.
  double& pair(int p, int q) { return p < q ? at(p, q) : at(q, p); }
  double pair(int p, int q) const { return p < q ? at(p, q) : at(q, p); }

  // Entries (p, p + 1) ... (p, k - 1), in that order.
  double* row(int p) { return values_.get() + row_[p]; }
  const double* row(int p) const { return values_.get() + row_[p]; }

 private:
  // Frees the values only when the triangle allocated them itself.
  struct Ownership {
    bool owned;
    void operator()(double* values) const {
      if (owned) delete[] values;
    }
  };

  void IndexRows(int k) {
    std::size_t start = 0;
    for (int p = 0; p < k; ++p) {
      row_[p] = start;
      start += static_cast<std::size_t>(k - p - 1);
    }
  }

  int count_;
  std::size_t size_;
  std::unique_ptr<double[], Ownership> values_;
  std::vector<std::size_t> row_;  // where row p starts
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_CONDENSED_TRIANGLE_H_
