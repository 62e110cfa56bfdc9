#include "agglomerative/internal/nearest_pairs.h"

#include <cstddef>
#include <limits>
#include <new>

namespace heatclust {
namespace {

constexpr double kNoPair = std::numeric_limits<double>::max();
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
      tree_(2 * static_cast<std::size_t>(leaves_), 0) {
  for (int i = 0; i < leaves_; ++i) tree_[leaves_ + i] = i;
  for (int v = leaves_ - 1; v >= 1; --v) {
    const int l = tree_[2 * v];
    const int r = tree_[2 * v + 1];
    tree_[v] = Before(r, l) ? r : l;
  }
}

void NearestPairs::Replay(int p) {
  for (int v = (leaves_ + p) / 2; v >= 1; v /= 2) {
    const int l = tree_[2 * v];
    const int r = tree_[2 * v + 1];
    const int w = Before(r, l) ? r : l;
    if (tree_[v] == w && w != p) break;  // nothing above can change
    tree_[v] = w;
  }
}

// Strict `<` keeps the first of equal values, so ties go to the smallest
// partner, and NaN, +infinity and the largest double never qualify.
void NearestPairs::ScanRow(int p, const CondensedTriangle& d) {
  const double* row = d.row(p);
  double best = kNoPair;
  int q_best = -1;
  for (int q = p + 1; q < count_; ++q) {
    const double v = row[q - p - 1];
    if (v < best) {
      best = v;
      q_best = q;
    }
  }
  key_[p] = q_best < 0 ? kNoKey : best;
  nearest_[p] = q_best;
  stale_[p] = 0;
}

void NearestPairs::Build(const CondensedTriangle& d) {
  for (int p = 0; p < count_; ++p) ScanRow(p, d);
  for (int v = leaves_ - 1; v >= 1; --v) {
    const int l = tree_[2 * v];
    const int r = tree_[2 * v + 1];
    tree_[v] = Before(r, l) ? r : l;
  }
}

void NearestPairs::Rescan(int p, const CondensedTriangle& d) {
  ScanRow(p, d);
  Replay(p);
}

void NearestPairs::Remove(int a) {
  key_[a] = kNoKey;
  nearest_[a] = -1;
  stale_[a] = 0;
  Replay(a);
}

void NearestPairs::Update(int p, int b, double v, int a, const CondensedTriangle& d) {
  if (v < key_[p] && v < kNoPair) {
    // Below p's minimum, or below a lower bound of it: b is p's nearest.
    key_[p] = v;
    nearest_[p] = b;
    stale_[p] = 0;
    Replay(p);
    return;
  }
  if (stale_[p]) return;  // v is not below the bound, which stays a bound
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
}

ClosestPair NearestPairs::Top(const CondensedTriangle& d) {
  for (;;) {
    const int p = tree_[1];
    if (!(key_[p] < kNoKey)) return ClosestPair{kNoPair, -1, -1};
    if (!stale_[p]) return ClosestPair{d.at(p, nearest_[p]), p, nearest_[p]};
    Rescan(p, d);
  }
}

}  // namespace heatclust
