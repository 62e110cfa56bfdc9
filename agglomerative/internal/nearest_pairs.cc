// SPDX-License-Identifier: MIT
#include "agglomerative/internal/nearest_pairs.h"

#include <cassert>
#include <cstddef>
#include <limits>
#include <new>

namespace heatclust {
namespace {

constexpr double kNoKey = std::numeric_limits<double>::infinity();

int LeavesFor(int k) {
  // No dimension this large fits its distances in memory anyway; refusing
  // here keeps the doubling below from overflowing.
  if (k > (1 << 30)) throw std::bad_alloc();
  int leaves = 1;
  while (leaves < k) leaves *= 2;
  return leaves;
}

}  // namespace

NearestPairs::NearestPairs(int k)
    : count_(k),
      leaves_(LeavesFor(k)),
      key_(static_cast<std::size_t>(leaves_), kNoKey),
      nearest_(static_cast<std::size_t>(k), -1),
      stale_(static_cast<std::size_t>(k), 0),
      tree_(2 * static_cast<std::size_t>(leaves_), 0),
      removed_(static_cast<std::size_t>(k), 0) {
  for (int i = 0; i < leaves_; ++i) tree_[leaves_ + i] = i;
  for (int v = leaves_ - 1; v >= 1; --v) {
    const int l = tree_[2 * v];
    const int r = tree_[2 * v + 1];
    tree_[v] = Before(r, l) ? r : l;
  }
}

void NearestPairs::Replay(int p, int top) {
  for (int v = (leaves_ + p) / 2; v >= top; v /= 2) {
    const int l = tree_[2 * v];
    const int r = tree_[2 * v + 1];
    const int w = Before(r, l) ? r : l;
    if (tree_[v] == w && w != p) break;  // nothing above can change
    tree_[v] = w;
  }
}

void NearestPairs::ScanRow(int p, const CondensedTriangle& d) {
  const RowMinimum found = ScanRowMinimum(d.row(p), p + 1, p + 1, count_);
  key_[p] = found.partner < 0 ? kNoKey : found.value;
  nearest_[p] = found.partner;
  stale_[p] = 0;
}

void NearestPairs::Build(const CondensedTriangle& d) {
  ScanRows(d, 0, count_);
  BuildTree();
}

void NearestPairs::ScanRows(const CondensedTriangle& d, int begin, int end) {
  for (int p = begin; p < end; ++p) ScanRow(p, d);
}

void NearestPairs::BuildTree() {
  for (int v = leaves_ - 1; v >= 1; --v) {
    const int l = tree_[2 * v];
    const int r = tree_[2 * v + 1];
    tree_[v] = Before(r, l) ? r : l;
  }
}

void NearestPairs::Rescan(int p, const CondensedTriangle& d) {
  ScanRow(p, d);
  Replay(p, 1);
}

void NearestPairs::SetNearest(int p, int partner, double value) {
  SetNearestInBlock(p, partner, value, leaves_);
}

void NearestPairs::SetNearestInBlock(int p, int partner, double value, int span) {
  key_[p] = partner < 0 ? kNoKey : value;
  nearest_[p] = partner;
  stale_[p] = 0;
  Replay(p, BlockRoot(p, span));
}

void NearestPairs::Remove(int a) {
  removed_[a] = 1;
  key_[a] = kNoKey;
  nearest_[a] = -1;
  stale_[a] = 0;
  Replay(a, 1);
}

void NearestPairs::ReplayAbove(int lo, int span) {
  // The early stop of Replay does not hold here: the block's winner may be
  // the same position with a lower key.
  for (int v = BlockRoot(lo, span) / 2; v >= 1; v /= 2) {
    const int l = tree_[2 * v];
    const int r = tree_[2 * v + 1];
    tree_[v] = Before(r, l) ? r : l;
  }
}

// Only a lowered key can change the tree: the other cases change a stale
// flag, or the partner at an equal key.
bool NearestPairs::SetOffer(int p, int b, double v, int a, const CondensedTriangle& d) {
  if (v < key_[p] && v < kNoPairValue) {
    // Below p's minimum, or below a lower bound of it: b is p's nearest.
    key_[p] = v;
    nearest_[p] = b;
    stale_[p] = 0;
    return true;
  }
  if (stale_[p]) return false;  // v is not below the bound, which stays a bound
  const int q = nearest_[p];
  if (q == a && v == key_[p]) {
    // The partner left but b is just as near. Every partner before a was
    // farther, so the first one at this distance lies between a and b, or
    // is b itself (the common case under single linkage).
    const double* row = d.row(p);
    int first = b;
    for (int i = a + 1; i < b; ++i) {
      if (row[i - p - 1] == v) {
        first = i;
        break;
      }
    }
    nearest_[p] = first;
    key_[p] = row[first - p - 1];
  } else if (q == a) {
    stale_[p] = 1;  // the partner left; what remains cannot be lower
  } else if (q == b) {
    if (v == key_[p]) {
      key_[p] = v;  // the same value, possibly the other zero
    } else {
      stale_[p] = 1;  // the partner moved away (or became NaN)
    }
  } else if (v == key_[p] && b < q) {
    nearest_[p] = b;  // an equal value at a smaller partner wins the tie
    key_[p] = v;
  }
  return false;
}

ClosestPair NearestPairs::Top(const CondensedTriangle& d) {
  return Top(d, [&](int p) { return ScanRowMinimum(d.row(p), p + 1, p + 1, count_); });
}

void NearestPairs::CheckTop(const CondensedTriangle& d, const ClosestPair& top) {
#ifndef NDEBUG
  // A full scan costs what a whole merge does; at large sizes only one
  // merge in 64 is checked, so that debug builds stay usable.
  if (count_ > 128 && (checks_++ % 64) != 0) return;
  ClosestPair scan = kNoPair;
  for (int p = 0; p < count_; ++p) {
    if (removed_[p]) continue;
    const RowMinimum found = ScanRowMinimum(d.row(p), p + 1, p + 1, count_);
    if (found.value < scan.value) scan = ClosestPair{found.value, p, found.partner};
  }
  assert(scan.first == top.first && scan.second == top.second);
#else
  static_cast<void>(d);
  static_cast<void>(top);
#endif
}

}  // namespace heatclust
