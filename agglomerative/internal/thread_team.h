// SPDX-License-Identifier: MIT
// A team of threads for one library call: started by the call, joined
// before it returns, never shared with another call (two host threads that
// call at once each get their own team). The calling thread is member 0 and
// works too, so a team of one starts nothing and runs every task inline.
//
// Work is handed out as numbered parts that members claim one at a time,
// and a helper that wakes too late for a hand-off simply skips it: on a
// busy machine a helper may lose its core for a whole time slice, and the
// rest of the team must not wait for it. Hand-offs spin briefly and then
// sleep: a merge hands work over every few microseconds, where waking a
// sleeping thread would cost more than the work, but a host that
// oversubscribes the machine must not be spun down.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_THREAD_TEAM_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_THREAD_TEAM_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace heatclust {

// The one rule by which every entry that takes a thread count sizes its
// team: `requested`, at most the cores this process may run on (its
// affinity mask: more would only take turns), at most `useful`, the members
// the call's work can keep busy (each entry says how it counts them), and
// at least 1, so a request below 2 runs on the calling thread alone.
int TeamSize(int requested, long long useful);

class ThreadTeam {
 public:
  // Starts up to `threads` - 1 helpers. A helper the system refuses to start
  // is simply left out: the team is smaller and the results are the same.
  explicit ThreadTeam(int threads);
  ~ThreadTeam();
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;

  int size() const { return static_cast<int>(helpers_.size()) + 1; }

  // Runs task(part, member) once for every part in [0, parts), each on some
  // member (0 <= member < size(); the caller is member 0), and returns when
  // all have finished. Which member runs which part varies from call to
  // call, so results must be kept by part, or combined in an order-free
  // way. The task must not throw.
  template <class Task>
  void ForEach(int parts, const Task& task) {
    if (helpers_.empty() || parts <= 1) {
      for (int part = 0; part < parts; ++part) task(part, 0);
      return;
    }
    parts_ = parts;
    next_part_.store(0, std::memory_order_relaxed);
    Dispatch([](const void* context, int part,
                int member) { (*static_cast<const Task*>(context))(part, member); },
             &task);
  }

 private:
  using Trampoline = void (*)(const void* context, int part, int member);

  void Dispatch(Trampoline trampoline, const void* context);
  void ClaimParts(int member);
  void Serve(int member);
  // Waits until the hand-off number differs from `seen`; returns the state.
  std::uint64_t AwaitHandOff(std::uint32_t seen);

  std::vector<std::thread> helpers_;
  Trampoline trampoline_ = nullptr;
  const void* context_ = nullptr;
  int parts_ = 0;
  std::atomic<int> next_part_{0};
  // Hand-off number (high 32 bits), closed flag, members inside (low bits).
  std::atomic<std::uint64_t> state_{0};
  std::atomic<int> sleepers_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};

// Part `part`'s share [begin, end) of `count` items split into `parts`
// contiguous ranges whose sizes differ by at most one.
struct Share {
  std::size_t begin;
  std::size_t end;
};
inline Share EvenShare(std::size_t count, int part, int parts) {
  const std::size_t t = static_cast<std::size_t>(parts);
  const std::size_t i = static_cast<std::size_t>(part);
  return Share{count / t * i + (i < count % t ? i : count % t),
               count / t * (i + 1) + (i + 1 < count % t ? i + 1 : count % t)};
}

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_THREAD_TEAM_H_
