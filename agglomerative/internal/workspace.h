// SPDX-License-Identifier: MIT
// The working memory a host keeps between calls (WorkspaceCreate in
// interface/heatclust.h), and the claim that lets one call at a time use it.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_WORKSPACE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_WORKSPACE_H_

#include <atomic>

#include "agglomerative/internal/page_memory.h"
#include "interface/heatclust.h"

// The type the C interface names but does not show.
struct HeatclustWorkspace {
  std::atomic<bool> busy{false};
  heatclust::PageRegion memory;  // the triangles of the calls made in it
};

namespace heatclust {

// A call's hold on a workspace, from its start to its return. A second call
// that finds the workspace held is refused rather than made to share it:
// two calls writing one triangle would give neither its results.
class WorkspaceClaim {
 public:
  explicit WorkspaceClaim(HeatclustWorkspace* workspace) {
    bool expected = false;
    if (workspace != nullptr &&
        workspace->busy.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
      workspace_ = workspace;
    }
  }
  ~WorkspaceClaim() {
    if (workspace_ != nullptr) workspace_->busy.store(false, std::memory_order_release);
  }
  WorkspaceClaim(const WorkspaceClaim&) = delete;
  WorkspaceClaim& operator=(const WorkspaceClaim&) = delete;

  bool held() const { return workspace_ != nullptr; }
  // The status of a call refused its workspace.
  static int Refusal(const HeatclustWorkspace* workspace) {
    return workspace == nullptr ? HEATCLUST_NO_WORKSPACE : HEATCLUST_WORKSPACE_BUSY;
  }

 private:
  HeatclustWorkspace* workspace_ = nullptr;
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_WORKSPACE_H_
