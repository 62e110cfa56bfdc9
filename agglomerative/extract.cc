// SPDX-License-Identifier: MIT
#include "agglomerative/extract.h"

#include <vector>

namespace heatclust {

void ExtractWithStack(const Link* links, int* order, int root, std::vector<int>& stack) {
  stack.clear();
  // Pushing `second` before `first` pops `first` first: pre-order, the
  // whole first member before the second.
  stack.push_back(links[root].second);
  stack.push_back(links[root].first);
  int next = 0;
  while (!stack.empty()) {
    const int v = stack.back();
    stack.pop_back();
    if (v < 0) {
      order[next++] = -v;
    } else if (v > 0) {
      stack.push_back(links[v].second);
      stack.push_back(links[v].first);
    }
  }
}

}  // namespace heatclust

void Extract(Link* links, int* order, int root) {
  std::vector<int> stack;
  heatclust::ExtractWithStack(links, order, root, stack);
}
