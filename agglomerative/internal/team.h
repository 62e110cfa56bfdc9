// A team of threads for one call: started, given the same work function,
// and joined before the call returns. The calling thread works too, so a
// thread that cannot be started only leaves more work to the others.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_TEAM_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_TEAM_H_

#include <functional>

namespace heatclust {

// The team size for a requested count: below 2 the calling thread alone,
// never more than the machine's hardware threads or `work_items`.
int TeamSize(int requested, long long work_items);

// Runs work(member) on `size` threads, member 0 on the calling thread, and
// returns once all have finished. `work` must not throw.
void RunTeam(int size, const std::function<void(int)>& work);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_TEAM_H_
