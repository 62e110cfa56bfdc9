// SPDX-License-Identifier: MIT
#include "biclust/internal/biclust_fast.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/page_memory.h"

namespace heatclust {
namespace {

// Marks a row with no comparable partner, and the ends of the list; never a
// cluster number, which is negative for a row and positive for a merge.
constexpr int kNone = 0;
constexpr int kEnd = -1;

// The distances between the n slots, each pair (i, j), i < j, stored once:
// row i holds j = i + 1 ... n - 1 contiguously, on huge pages where the
// system grants them (the merge loop reads one row per live slot).
class CondensedDistances {
 public:
  explicit CondensedDistances(int n)
      : n_(n), values_(CondensedTriangle::PairCount(n), true, SystemPages()) {}

  double* Row(int i) { return values_.data() + CondensedTriangle::RowStart(n_, i); }

  double& operator()(int i, int j) { return values_.data()[i < j ? Index(i, j) : Index(j, i)]; }

 private:
  std::size_t Index(int i, int j) const {
    return CondensedTriangle::RowStart(n_, i) + static_cast<std::size_t>(j - i - 1);
  }

  int n_;
  PageBuffer values_;
};

// Each slot holds one live cluster. Slot s starts as row (rows - 1 - s),
// cluster s - rows, so that the slots run in ascending cluster number and
// a row's partners lie in its own row of the triangle. A merge puts the
// merged cluster in the lower of its members' slots. `next`/`prev`
// link the live slots in ascending cluster number, which is the order of
// the distance keys: the pairs whose smaller number is x are x's partners,
// and they are exactly the slots after x in the list.
//
// Every slot x keeps its nearest partner: the smallest distance to a slot
// after it, NaN never counting and the smaller cluster number winning ties.
// The pair with the smallest key among the smallest distances is then the
// nearest partner of the first slot, in list order, whose distance is the
// smallest.
class Run {
 public:
  explicit Run(const R::Matrix2D<double>& matrix)
      : rows_(matrix.rows),
        distances_(rows_),
        id_(static_cast<std::size_t>(rows_)),
        count_(static_cast<std::size_t>(rows_), 1),
        next_(static_cast<std::size_t>(rows_)),
        prev_(static_cast<std::size_t>(rows_)),
        partner_(static_cast<std::size_t>(rows_), kNone),
        nearest_(static_cast<std::size_t>(rows_), 0.0) {
    for (int s = 0; s < rows_; ++s) {
      id_[s] = s - rows_;
      next_[s] = s + 1 < rows_ ? s + 1 : kEnd;
      prev_[s] = s - 1;
    }
    head_ = 0;
    tail_ = rows_ - 1;
    FillDistances(matrix);
  }

  std::vector<BiClustMerge> Merges() {
    std::vector<BiClustMerge> merges;
    merges.reserve(static_cast<std::size_t>(rows_ - 1));
    for (int merged = 1; merged < rows_; ++merged) {
      const auto [sa, sb] = NextPair();
      merges.push_back({id_[sa], id_[sb], distances_(sa, sb)});
      Merge(sa, sb, merged);
    }
    return merges;
  }

 private:
  // Euclidean distances between the rows, each summed over the columns in
  // ascending order from 0.0, the difference taken as the lower row's value
  // minus the higher row's. The columns run in the outer loop so that the
  // inner one reads a column of the host's matrix contiguously: slot i's
  // partners i + 1 ... are the rows below row (rows - 1 - i), backwards.
  void FillDistances(const R::Matrix2D<double>& matrix) {
    const int cols = matrix.cols;
    for (int i = 0; i + 1 < rows_; ++i) {
      double* row = distances_.Row(i);
      const int others = rows_ - 1 - i;
      const int own_row = rows_ - 1 - i;
      for (int k = 0; k < cols; ++k) {
        const double x = matrix(own_row, k);
        const std::uint32_t start = matrix.Position(0, k);
        if (start <=
            std::numeric_limits<std::uint32_t>::max() - static_cast<std::uint32_t>(others)) {
          const double* column = matrix.data + start;
          for (int q = 0; q < others; ++q) {
            const double diff = column[q] - x;
            row[others - 1 - q] += diff * diff;
          }
        } else {
          // Only a matrix of 2^32 elements or more gets here; its positions
          // wrap around as the view computes them.
          for (int q = 0; q < others; ++q) {
            const double diff = matrix(q, k) - x;
            row[others - 1 - q] += diff * diff;
          }
        }
      }
      for (int j = 0; j < others; ++j) row[j] = std::sqrt(row[j]);
      // Slot i's partners are the slots after it, in ascending number.
      for (int j = 0; j < others; ++j) {
        const double d = row[j];
        if (std::isnan(d)) continue;
        if (partner_[i] == kNone || d < nearest_[i]) {
          partner_[i] = id_[i + 1 + j];
          nearest_[i] = d;
        }
      }
    }
  }

  // The slots of the pair that the map-based search picks: the first key,
  // if its distance is NaN (nothing can replace it), else the smallest key
  // among the smallest distances.
  std::pair<int, int> NextPair() {
    const int first = head_;
    const int second = next_[first];
    if (std::isnan(distances_(first, second))) return {first, second};
    int best = kEnd;
    for (int s = head_; s != kEnd; s = next_[s]) {
      if (partner_[s] == kNone) continue;
      if (best == kEnd || nearest_[s] < nearest_[best]) best = s;
    }
    // The first key is a comparable distance, so some slot has a partner.
    return {best, SlotOfPartner(best)};
  }

  int SlotOfPartner(int s) const {
    for (int t = next_[s]; t != kEnd; t = next_[t]) {
      if (id_[t] == partner_[s]) return t;
    }
    return kEnd;
  }

  void Unlink(int s) {
    if (prev_[s] == kEnd) {
      head_ = next_[s];
    } else {
      next_[prev_[s]] = next_[s];
    }
    if (next_[s] == kEnd) {
      tail_ = prev_[s];
    } else {
      prev_[next_[s]] = prev_[s];
    }
  }

  void Append(int s) {
    prev_[s] = tail_;
    next_[s] = kEnd;
    if (tail_ == kEnd) {
      head_ = s;
    } else {
      next_[tail_] = s;
    }
    tail_ = s;
  }

  // The nearest partner of slot s from scratch.
  void FindNearest(int s) {
    partner_[s] = kNone;
    for (int t = next_[s]; t != kEnd; t = next_[t]) {
      const double d = distances_(s, t);
      if (std::isnan(d)) continue;
      if (partner_[s] == kNone || d < nearest_[s]) {
        partner_[s] = id_[t];
        nearest_[s] = d;
      }
    }
  }

  void Merge(int sa, int sb, int merged) {
    const int a = id_[sa];
    const int b = id_[sb];
    const int na = count_[sa];
    const int nb = count_[sb];
    const auto divisor = static_cast<double>(na + nb);
    // The merged cluster keeps the lower slot: the part of a slot's
    // distances that lies in its own row of the triangle is contiguous.
    const int kept = sa < sb ? sa : sb;

    // The merged cluster has the largest number yet, so it goes to the end
    // of the list and has no partner of its own.
    Unlink(sa);
    Unlink(sb);
    Append(kept);
    id_[kept] = merged;
    count_[kept] = na + nb;
    partner_[kept] = kNone;

    for (int t = head_; t != kept; t = next_[t]) {
      const double da = distances_(sa, t);
      const double db = distances_(sb, t);
      const double d = (static_cast<double>(na) * da + static_cast<double>(nb) * db) / divisor;
      distances_(kept, t) = d;
      // The merged cluster comes after all of t's partners, so it loses
      // their ties. t's later partners are not changed by this merge, so
      // its nearest partner can be found again at once.
      if (partner_[t] == a || partner_[t] == b) {
        FindNearest(t);
      } else if (!std::isnan(d) && (partner_[t] == kNone || d < nearest_[t])) {
        partner_[t] = merged;
        nearest_[t] = d;
      }
    }
  }

  int rows_;
  CondensedDistances distances_;
  std::vector<int> id_;
  std::vector<int> count_;
  std::vector<int> next_;
  std::vector<int> prev_;
  std::vector<int> partner_;
  std::vector<double> nearest_;
  int head_ = kEnd;
  int tail_ = kEnd;
};

}  // namespace

std::vector<BiClustMerge> BiClustFastMerges(const R::Matrix2D<double>& matrix) {
  if (matrix.rows < 2) return {};
  Run run(matrix);
  return run.Merges();
}

}  // namespace heatclust
