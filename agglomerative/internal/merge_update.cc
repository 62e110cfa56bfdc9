// SPDX-License-Identifier: MIT
#include "agglomerative/internal/merge_update.h"

#include <cassert>

#include "agglomerative/internal/linkage.h"
#include "agglomerative/internal/shared_update.h"
#include "agglomerative/internal/update_block.h"

namespace heatclust {
namespace {

// The method is a template argument so that each block's switch folds away.
template <int kMethod>
struct LinkageRule {
  static double Update(double dA, double dB, double dAB, double sa, double sb, double s,
                       double sl) {
    return LinkageUpdate(kMethod, dA, dB, dAB, sa, sb, s, sl);
  }
};

using Job = MergeJob<int, bool>;
using BlockFunction = void (*)(const Job&, int, int, BlockOut&);

template <int kMethod>
constexpr BlockFunction kBlock = &UpdateBlock<LinkageRule<kMethod>, int, bool>;

// A new method needs a case here as well as in LinkageUpdate; without one it silently runs as
// Ward, as code 3 does through the default.
BlockFunction BlockFor(int method) {
  switch (method) {
    case kAverage:
      return kBlock<kAverage>;
    case kCentroid:
      return kBlock<kCentroid>;
    case kSingle:
      return kBlock<kSingle>;
    case kComplete:
      return kBlock<kComplete>;
    default:  // every other code is Ward
      return kBlock<kWard>;
  }
}

// The active list for the rescans inside the update, or null where they
// would not pay (shared_update.h): centroid's values can fall below both.
const int* RescanNext(const Dimension& dim, int method) {
  return method == kCentroid ? nullptr : dim.next_active.data();
}

}  // namespace

void UpdateDistances(Dimension& dim, int a, int b, int method, Workers& workers) {
  assert(0 <= a && a < b && b < dim.count && dim.active[a] && dim.active[b]);
  CondensedTriangle& d = dim.distances();
  const Job job{&d,
                &dim.nearest,
                dim.next_active.data(),
                dim.size.data(),
                dim.active.get(),
                a,
                b,
                d.row(a),
                d.at(a, b),
                static_cast<double>(dim.size[a]),
                static_cast<double>(dim.size[b])};
  const BlockFunction block = BlockFor(method);
  ShareUpdate(workers, dim.count, dim.active_count(), RescanNext(dim, method), a, b, d, dim.nearest,
              [&](int lo, int hi, BlockOut& out) { block(job, lo, hi, out); });
}

void UpdateDistanceRows(Dimension& dim, int a, int b, int method, const double* row_a,
                        OwnPositions own, bool with_row_b, Workers& workers) {
  assert(0 <= a && a < b && b < dim.count && dim.active[a] && dim.active[b]);
  CondensedTriangle& d = dim.distances();
  const double dAB = row_a[b - a - 1];
  const double sa = dim.size[a];
  const double sb = dim.size[b];
  const Job own_job{&d,  &dim.nearest, own.next, dim.size.data(), own.active, a, b, row_a,
                    dAB, sa,           sb};
  const Job all_job{&d,
                    &dim.nearest,
                    dim.next_active.data(),
                    dim.size.data(),
                    dim.active.get(),
                    a,
                    b,
                    row_a,
                    dAB,
                    sa,
                    sb};
  const BlockFunction block = BlockFor(method);
  const UpdateRange range{0, with_row_b ? dim.count : b};
  // A rank's stale rows are left for Top's rescan: the active list in the
  // update's rescans is the whole dimension's, and a rank holds only its rows.
  ShareUpdate(workers, range, dim.active_count(), nullptr, a, b, d, dim.nearest,
              [&](int lo, int hi, BlockOut& out) {
                if (lo < b) block(own_job, lo, hi < b ? hi : b, out);
                if (hi > b) block(all_job, lo > b ? lo : b, hi, out);
              });
}

}  // namespace heatclust
