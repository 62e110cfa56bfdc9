// The closest pair of a dimension without a full scan per pass: every
// active position p keeps its nearest later partner (the smallest value
// D(p, q) over q > p, the smallest q among equal values), and a tournament
// tree over those keys yields the position with the smallest key, the
// smallest position among equal keys. Together that is exactly the pair a
// scan of p ascending, then q ascending with a strict comparison would
// keep, including its treatment of NaN, +infinity and the largest finite
// double, which are never candidates.
//
// A key may be stale: after a change that can only have raised p's
// minimum, the old key is kept as a lower bound and p is rescanned only
// when it reaches the top. A stale key never wins without that rescan.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_NEAREST_PAIRS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_NEAREST_PAIRS_H_

#include <vector>

#include "agglomerative/internal/condensed_triangle.h"

namespace heatclust {

struct ClosestPair {
  double value;  // the stored distance, or the largest finite double if none
  int first;     // -1 if none
  int second;
};

class NearestPairs {
 public:
  explicit NearestPairs(int k);

  // Scans every row; every position counts as active. Entries of inactive
  // positions must hold NaN from here on (see Remove).
  void Build(const CondensedTriangle& d);

  ClosestPair Top(const CondensedTriangle& d);

  // Position a leaves the dimension. Its entries must be NaN before the
  // next rescan of an earlier position.
  void Remove(int a);

  // D(p, b) has just changed to v (already stored in d) for an active
  // p < b, after the merge of a into b (a is removed or about to be; its
  // entry in row p may already be NaN).
  void Offer(int p, int b, double v, int a, const CondensedTriangle& d) {
    // Inline for the common case, where the offer changes nothing: v is not
    // below the key, and either the key is only a bound or p's partner is
    // neither a nor b and v does not equal the key.
    if (!(v < key_[p]) &&
        (stale_[p] != 0 || (nearest_[p] != a && nearest_[p] != b && v != key_[p]))) {
      return;
    }
    Update(p, b, v, a, d);
  }

  // Position p's row changed as a whole.
  void Rescan(int p, const CondensedTriangle& d);

 private:
  bool Before(int i, int j) const { return key_[i] < key_[j] || (key_[i] == key_[j] && i < j); }
  void Replay(int p);
  // Sets p's nearest later partner and key from its row of the triangle.
  void ScanRow(int p, const CondensedTriangle& d);
  void Update(int p, int b, double v, int a, const CondensedTriangle& d);

  int count_;
  int leaves_;                // power of two >= count
  std::vector<double> key_;   // +infinity: no candidate; size leaves_
  std::vector<int> nearest_;  // -1: no candidate
  std::vector<char> stale_;
  std::vector<int> tree_;  // tree_[1] is the winner; leaves at leaves_ + p
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_NEAREST_PAIRS_H_
