// SPDX-License-Identifier: MIT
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
//
// The call order the keys rely on, for each merge of a into b (a < b):
//  1. every entry changed by the merge is stored in the triangle first:
//     D(l, b) for the active l != a, and D(l, a) = NaN for the active l < a;
//  2. Offer(l, b, D(l, b), a) for every active l < b, l != a (or, in two
//     steps, OfferChangesNothing for each, then ApplyOffer for those that
//     answered false, in any order);
//  3. Remove(a), after which a's entries must stay NaN in every row that
//     is rescanned (an inactive position is never a candidate);
//  4. Rescan(b) or SetNearest(b, ...): b's row changed as a whole.
// Debug builds (NDEBUG not defined) check Top against a full scan, at
// every call on small triangles and at every 64th on larger ones.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_NEAREST_PAIRS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_NEAREST_PAIRS_H_

#include <cstddef>
#include <limits>
#include <vector>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/simd/first_minimum.h"

namespace heatclust {

struct ClosestPair {
  double value;  // the stored distance, or kNoPairValue if none
  int first;     // -1 if none
  int second;
};

// The value of "no pair": the largest finite double, which a strict `<`
// scan starts from, so that it, NaN and +infinity are never candidates.
constexpr double kNoPairValue = std::numeric_limits<double>::max();
constexpr ClosestPair kNoPair{kNoPairValue, -1, -1};

// The first smallest entry of a run of a row: partner -1 if no entry is
// below the largest double. Strict `<` keeps the first of equal values, so
// ties go to the smallest partner, and NaN, +infinity and the largest
// double never qualify.
struct RowMinimum {
  int partner;
  double value;  // kNoPairValue when partner < 0
};

// Entries row[q - first] for q in [begin, end).
inline RowMinimum ScanRowMinimum(const double* row, int first, int begin, int end) {
  if (end <= begin) return RowMinimum{-1, kNoPairValue};
  double best = kNoPairValue;
  const std::ptrdiff_t found = simd::FirstMinimum(row + (begin - first), end - begin, &best);
  return RowMinimum{found < 0 ? -1 : begin + static_cast<int>(found), best};
}

// ScanRowMinimum of active position p's whole row, walking only the active
// positions after p (next[q]: the one after q) when they are few among the
// row's entries: the others hold NaN, never a candidate, so the walk finds
// what the contiguous scan finds and saves reading a row that is mostly gone.
inline bool FewActive(int active, int count) { return active < count / 8; }
inline RowMinimum ScanActiveRow(const CondensedTriangle& d, int p, const int* next, int active) {
  const int count = d.count();
  const double* row = d.row(p);
  if (!FewActive(active, count)) return ScanRowMinimum(row, p + 1, p + 1, count);
  double best = kNoPairValue;
  int partner = -1;
  for (int q = next[p]; q < count; q = next[q]) {
    const double v = row[q - p - 1];
    if (v < best) {
      best = v;
      partner = q;
    }
  }
  return RowMinimum{partner, best};
}

// The minimum of two runs' minima, `later` holding only partners after
// `earlier`'s: the scan of both runs in order would find the same.
inline RowMinimum EarlierMinimum(const RowMinimum& earlier, const RowMinimum& later) {
  return later.value < earlier.value ? later : earlier;
}

class NearestPairs {
 public:
  explicit NearestPairs(int k);

  // Scans every row; every position counts as active. Entries of inactive
  // positions must hold NaN from here on (see Remove).
  void Build(const CondensedTriangle& d);
  // Build in two steps, for threads: ScanRows on disjoint ranges of rows
  // that together cover every row, then BuildTree once.
  void ScanRows(const CondensedTriangle& d, int begin, int end);
  void BuildTree();

  ClosestPair Top(const CondensedTriangle& d);
  // Top with the rescans of stale rows done by scan(p), which must return
  // ScanRowMinimum of p's whole row (threads may share it out).
  template <class RowScan>
  ClosestPair Top(const CondensedTriangle& d, const RowScan& scan) {
    for (;;) {
      const int p = tree_[1];
      if (!(key_[p] < std::numeric_limits<double>::infinity())) {
        CheckTop(d, kNoPair);
        return kNoPair;
      }
      if (!stale_[p]) {
        const ClosestPair top{d.at(p, nearest_[p]), p, nearest_[p]};
        CheckTop(d, top);
        return top;
      }
      const RowMinimum found = scan(p);
      SetNearest(p, found.partner, found.value);
    }
  }

  // Position a leaves the dimension. Its entries must be NaN before the
  // next rescan of an earlier position.
  void Remove(int a);

  // D(p, b) has just changed to v (already stored in d) for an active
  // p < b, after the merge of a into b (a is removed or about to be; its
  // entry in row p may already be NaN).
  void Offer(int p, int b, double v, int a, const CondensedTriangle& d) {
    if (!OfferChangesNothing(p, b, v, a)) ApplyOffer(p, b, v, a, d);
  }

  // Offer in two steps. The test reads only p's own state, so threads may
  // run it for different p at once; ApplyOffer changes the tree and runs on
  // one thread (see ApplyOfferInBlock for threads). The offers of one merge
  // may be applied in any order: each
  // changes only its own position's key, and the tree over a set of keys
  // is the same whatever order they were set in.
  bool OfferChangesNothing(int p, int b, double v, int a) const {
    // The common case: v is not below the key, and either the key is only
    // a bound or p's partner is neither a nor b and v does not equal the key.
    return !(v < key_[p]) &&
           (stale_[p] != 0 || (nearest_[p] != a && nearest_[p] != b && v != key_[p]));
  }
  void ApplyOffer(int p, int b, double v, int a, const CondensedTriangle& d) {
    if (SetOffer(p, b, v, a, d)) Replay(p, 1);
  }
  // ApplyOffer for threads: the positions split into aligned blocks of
  // `span` positions (a power of two), each block a subtree of the tree,
  // the offers of a block applied by one thread at a time below the
  // block's root; then ReplayAbove once for each block that changed, on
  // one thread, in any order (each node is recomputed from its children).
  void ApplyOfferInBlock(int p, int b, double v, int a, const CondensedTriangle& d, int span) {
    if (SetOffer(p, b, v, a, d)) Replay(p, BlockRoot(p, span));
  }
  void ReplayAbove(int lo, int span);
  // Whether p's key is only a lower bound, to be rescanned before it wins.
  bool IsStale(int p) const { return stale_[p] != 0; }
  // SetNearest for threads, below the root of p's block of `span`
  // positions, as ApplyOfferInBlock.
  void SetNearestInBlock(int p, int partner, double value, int span);

  // Position p's row changed as a whole.
  void Rescan(int p, const CondensedTriangle& d);
  // Rescan with the scan already done by the caller: `partner` is the
  // first q > p with the smallest value below the largest double in p's
  // row (-1 if none) and `value` its entry.
  void SetNearest(int p, int partner, double value);

 private:
  // Asserts that `top` is the pair a scan of the rows of the positions not
  // removed would keep; a no-op when NDEBUG is defined.
  void CheckTop(const CondensedTriangle& d, const ClosestPair& top);
  bool Before(int i, int j) const { return key_[i] < key_[j] || (key_[i] == key_[j] && i < j); }
  // Replays p's path up to tree node `top` (1: the root).
  void Replay(int p, int top);
  // The tree node over the aligned block of `span` positions holding p.
  int BlockRoot(int p, int span) const { return span >= leaves_ ? 1 : (leaves_ + p) / span; }
  // ApplyOffer without the tree: whether p's key went down.
  bool SetOffer(int p, int b, double v, int a, const CondensedTriangle& d);
  // Sets p's nearest later partner and key from its row of the triangle.
  void ScanRow(int p, const CondensedTriangle& d);

  int count_;
  int leaves_;                // power of two >= count
  std::vector<double> key_;   // +infinity: no candidate; size leaves_
  std::vector<int> nearest_;  // -1: no candidate
  std::vector<char> stale_;
  std::vector<int> tree_;  // tree_[1] is the winner; leaves at leaves_ + p
  std::vector<char> removed_;
  // Merges CheckTop has seen. Read only when asserts are on; kept in every
  // build so that the class has one layout whatever NDEBUG says.
  [[maybe_unused]] unsigned checks_ = 0;
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_NEAREST_PAIRS_H_
