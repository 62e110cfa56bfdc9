// SPDX-License-Identifier: MIT
// How a clustering loop shares its work out, for both loops on a team: the
// two-way agglomeration (agl_fast.h's AglOptions adds where its memory comes
// from) and the one-dimension clustering (hclust.h).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_TEAM_OPTIONS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_TEAM_OPTIONS_H_

namespace heatclust {

struct TeamOptions {
  // At most this many threads, the caller's included (fewer if the system
  // refuses some); below 2 the call runs on the calling thread alone.
  int threads = 1;
  // A merge's update (and, in one dimension, a rescan) is shared out from
  // this many active positions on; below it a hand-off costs more than the
  // update. Tests lower it so that small inputs take every parallel path.
  int parallel_from = 2048;
  // Positions per block of a shared update (rounded down to a power of
  // two: Workers).
  int block_positions = 256;
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_TEAM_OPTIONS_H_
