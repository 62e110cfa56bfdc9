// SPDX-License-Identifier: MIT
// The entries that make and release a workspace; the clustering entries
// that use one are beside their plain forms (agl.cc, one_dimension.cc).
#include "agglomerative/internal/workspace.h"

#include <new>

#include "interface/heatclust.h"

extern "C" HeatclustWorkspace* WorkspaceCreate(void) {
  return new (std::nothrow) HeatclustWorkspace();
}

extern "C" int WorkspaceFree(HeatclustWorkspace* workspace) {
  if (workspace == nullptr) return HEATCLUST_DONE;
  // Claimed first, so that a workspace a call still holds is never freed
  // under it; the claim is never released, the workspace being gone.
  bool expected = false;
  if (!workspace->busy.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
    return HEATCLUST_WORKSPACE_BUSY;
  }
  delete workspace;
  return HEATCLUST_DONE;
}
