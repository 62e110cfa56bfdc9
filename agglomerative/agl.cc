// SPDX-License-Identifier: MIT
// The plain-named entries of the two-way agglomeration.
#include "agglomerative/internal/agl_fast.h"
#include "agglomerative/internal/thread_team.h"
#include "agglomerative/internal/workspace.h"
#include "interface/heatclust.h"
#include "interface/internal/entry_guard.h"

namespace {

// The clustering behind AglDistances and AglDistancesInWorkspace, for
// counts of at least 1. False when it ran out of memory.
bool RunAglDistances(int* dimension, int method, int* merge, double* height, double* distance,
                     int n, int m, int* row_order, int* col_order, double* data, int threads,
                     heatclust::PageRegion* memory) {
  heatclust::AglOptions options;
  // The team is sized by the work: for 1000 x 100, the rows' 499,500 pairs times 100 coordinates
  // make 49,950,000 terms, which over 2^25 floors to 1, so UsefulMembers answers 2.
  options.threads = heatclust::TeamSize(threads, heatclust::UsefulMembers(n, m));
  // With null, AglFast reserves both triangles in a region of its own that ends with the call; a
  // caller's region keeps its memory for the next one.
  options.memory = memory;
  // AglFast obtains its working memory before it writes anything, so a run that fails for lack of
  // memory leaves the outputs and data as they were.
  return heatclust::EntryRan([&] {
    heatclust::AglFast(dimension, method, merge, height, distance, n, m, row_order, col_order, data,
                       options);
  });
}

}  // namespace

extern "C" void Agl(int* dimension, const int* method, int* merge, double* height, const int* dims,
                    int* row_order, int* col_order, double* data) {
  const int n = dims[0];
  const int m = dims[1];
  // Nothing can be reported to the host, so a count below 1 writes nothing.
  if (n < 1 || m < 1) return;
  // Runs on the calling thread alone and passes null for the distances. The merges are carried out
  // inside the caller's data, so its values are overwritten.
  heatclust::RunEntry([&] {
    heatclust::AglFast(dimension, *method, merge, height, nullptr, n, m, row_order, col_order,
                       data);
  });
}

extern "C" void AglDistances(int* dimension, const int* method, int* merge, double* height,
                             double* distance, const int* dims, int* row_order, int* col_order,
                             double* data, const int* threads) {
  const int n = dims[0];
  const int m = dims[1];
  if (n < 1 || m < 1) return;
  RunAglDistances(dimension, *method, merge, height, distance, n, m, row_order, col_order, data,
                  *threads, nullptr);
}

extern "C" int AglDistancesInWorkspace(HeatclustWorkspace* workspace, int* dimension,
                                       const int* method, int* merge, double* height,
                                       double* distance, const int* dims, int* row_order,
                                       int* col_order, double* data, const int* threads) {
  // Claimed before the workspace's memory is touched and held in a local, so the claim object
  // outlives the whole run.
  const heatclust::WorkspaceClaim claim(workspace);
  if (!claim.held()) return heatclust::WorkspaceClaim::Refusal(workspace);
  const int n = dims[0];
  const int m = dims[1];
  // An empty dimension is answered as done, with no output written.
  if (n < 1 || m < 1) return HEATCLUST_DONE;
  return RunAglDistances(dimension, *method, merge, height, distance, n, m, row_order, col_order,
                         data, *threads, &workspace->memory)
             ? HEATCLUST_DONE
             : HEATCLUST_OUT_OF_MEMORY;
}
