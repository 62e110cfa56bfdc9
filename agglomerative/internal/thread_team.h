// A team of threads for one library call: started by the call, joined
// before it returns, never shared with another call (two host threads that
// call at once each get their own team). The calling thread is member 0 and
// works too, so a team of one starts nothing and runs every task inline.
//
// Hand-offs spin briefly and then sleep: a merge hands work over every few
// microseconds, where waking a sleeping thread would cost more than the
// work, but a host that oversubscribes the machine must not be spun down.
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

// The most threads a call may use: `requested`, at most the cores this
// process may run on (its affinity mask), at least 1.
int UsableThreads(int requested);

class ThreadTeam {
 public:
  // Starts up to `threads` - 1 helpers. A helper the system refuses to start
  // is simply left out: the team is smaller and the results are the same.
  explicit ThreadTeam(int threads);
  ~ThreadTeam();
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;

  int size() const { return static_cast<int>(helpers_.size()) + 1; }

  // Runs task(member) once on every member, 0 <= member < size(), and
  // returns when all have finished. The task must not throw.
  template <class Task>
  void Run(const Task& task) {
    if (helpers_.empty()) {
      task(0);
      return;
    }
    Dispatch([](const void* context, int member) { (*static_cast<const Task*>(context))(member); },
             &task);
  }

 private:
  using Trampoline = void (*)(const void* context, int member);

  void Dispatch(Trampoline trampoline, const void* context);
  void Serve(int member);
  // Waits until the generation differs from `seen`; returns the new one.
  std::uint64_t AwaitGeneration(std::uint64_t seen);

  std::vector<std::thread> helpers_;
  Trampoline trampoline_ = nullptr;
  const void* context_ = nullptr;
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<int> pending_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};

// Member `member`'s share [begin, end) of `count` items split into
// `members` contiguous parts whose sizes differ by at most one.
struct Share {
  std::size_t begin;
  std::size_t end;
};
inline Share EvenShare(std::size_t count, int member, int members) {
  const std::size_t t = static_cast<std::size_t>(members);
  const std::size_t i = static_cast<std::size_t>(member);
  return Share{count / t * i + (i < count % t ? i : count % t),
               count / t * (i + 1) + (i + 1 < count % t ? i + 1 : count % t)};
}

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_THREAD_TEAM_H_
