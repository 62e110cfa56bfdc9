#include "agglomerative/internal/team.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace heatclust {

int TeamSize(int requested, long long work_items) {
  if (requested < 2 || work_items < 2) return 1;
  const unsigned hardware = std::thread::hardware_concurrency();
  const long long most = hardware == 0 ? 1 : static_cast<long long>(hardware);
  return static_cast<int>(std::min({static_cast<long long>(requested), most, work_items}));
}

void RunTeam(int size, const std::function<void(int)>& work) {
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(static_cast<std::size_t>(size > 1 ? size - 1 : 0));
    for (int member = 1; member < size; ++member) helpers.emplace_back(work, member);
  } catch (const std::exception&) {
    // No thread or no memory for one: the members already started, and the
    // calling thread, share all the work between them.
  }
  work(0);
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace heatclust
