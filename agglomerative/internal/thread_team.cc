#include "agglomerative/internal/thread_team.h"

#include <exception>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace heatclust {
namespace {

// About 100 microseconds of spinning before a helper goes to sleep: longer
// than the serial stretch between two hand-offs of a merge, far shorter
// than a time slice.
constexpr int kSpins = 1 << 12;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

int UsableThreads(int requested) {
  if (requested < 2) return 1;
  int cores = 0;
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = CPU_COUNT(&set);
#endif
  if (cores < 1) cores = static_cast<int>(std::thread::hardware_concurrency());
  if (cores < 1) cores = 1;
  return requested < cores ? requested : cores;
}

ThreadTeam::ThreadTeam(int threads) {
  if (threads < 2) return;
  helpers_.reserve(static_cast<std::size_t>(threads - 1));
  for (int member = 1; member < threads; ++member) {
    try {
      helpers_.emplace_back([this, member] { Serve(member); });
    } catch (const std::exception&) {
      break;  // out of threads or memory for one: go on with those started
    }
  }
}

ThreadTeam::~ThreadTeam() {
  if (helpers_.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void ThreadTeam::Dispatch(Trampoline trampoline, const void* context) {
  trampoline_ = trampoline;
  context_ = context;
  pending_.store(static_cast<int>(helpers_.size()), std::memory_order_relaxed);
  {
    // Under the lock, so that a helper about to sleep sees the change.
    const std::lock_guard<std::mutex> lock(mutex_);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  trampoline(context, 0);
  for (int spin = 0; pending_.load(std::memory_order_acquire) != 0; ++spin) {
    if (spin < kSpins) {
      Pause();
    } else {
      std::this_thread::yield();
    }
  }
}

std::uint64_t ThreadTeam::AwaitGeneration(std::uint64_t seen) {
  for (int spin = 0; spin < kSpins; ++spin) {
    const std::uint64_t now = generation_.load(std::memory_order_acquire);
    if (now != seen) return now;
    Pause();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen; });
  return generation_.load(std::memory_order_acquire);
}

void ThreadTeam::Serve(int member) {
  std::uint64_t seen = 0;
  for (;;) {
    seen = AwaitGeneration(seen);
    if (stopping_.load(std::memory_order_relaxed)) return;
    trampoline_(context_, member);
    pending_.fetch_sub(1, std::memory_order_acq_rel);
  }
}

}  // namespace heatclust
