// SPDX-License-Identifier: MIT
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

// A waiting thread spins a few microseconds, then keeps checking between
// yields of its core for about a hundred more (on an idle core a yield
// returns at once; on a busy machine it lets the thread that holds up the
// team run), and only then sleeps: longer than the serial stretch between
// two hand-offs of a merge, far shorter than a time slice.
constexpr int kSpins = 64;
constexpr int kYields = 256;

constexpr std::uint64_t kClosed = std::uint64_t{1} << 31;
constexpr std::uint64_t kInsideMask = kClosed - 1;

std::uint32_t HandOffOf(std::uint64_t state) { return static_cast<std::uint32_t>(state >> 32); }

inline void Pause(int round) {
#if defined(__x86_64__) || defined(__i386__)
  if (round < kSpins) {
    _mm_pause();
    return;
  }
#endif
  static_cast<void>(round);
  std::this_thread::yield();
}

}  // namespace

int TeamSize(int requested, long long useful) {
  if (requested < 2 || useful < 2) return 1;
  int cores = 0;
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = CPU_COUNT(&set);
#endif
  if (cores < 1) cores = static_cast<int>(std::thread::hardware_concurrency());
  if (cores < 1) cores = 1;
  const long long most = cores < useful ? cores : useful;
  return requested < most ? requested : static_cast<int>(most);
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
  stopping_.store(true, std::memory_order_relaxed);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t next = static_cast<std::uint64_t>(HandOffOf(state_.load()) + 1u) << 32;
    state_.store(next | kClosed, std::memory_order_seq_cst);
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void ThreadTeam::ClaimParts(int member) {
  for (;;) {
    const int part = next_part_.fetch_add(1, std::memory_order_relaxed);
    if (part >= parts_) return;
    trampoline_(context_, part, member);
  }
}

// Every helper has left the previous hand-off (it was closed with none
// inside), so the fields written here are read by no one until the new
// state is published.
void ThreadTeam::Dispatch(Trampoline trampoline, const void* context) {
  trampoline_ = trampoline;
  context_ = context;
  const std::uint64_t next = static_cast<std::uint64_t>(HandOffOf(state_.load()) + 1u) << 32;
  state_.store(next, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) > 0) {
    { const std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_all();
  }
  ClaimParts(0);
  // Every part is claimed; close the hand-off to latecomers and wait for
  // the members still finishing theirs.
  state_.fetch_or(kClosed, std::memory_order_acq_rel);
  for (int round = 0; (state_.load(std::memory_order_acquire) & kInsideMask) != 0; ++round) {
    Pause(round < kSpins ? round : kSpins);
  }
}

std::uint64_t ThreadTeam::AwaitHandOff(std::uint32_t seen) {
  for (int round = 0; round < kSpins + kYields; ++round) {
    const std::uint64_t now = state_.load(std::memory_order_acquire);
    if (HandOffOf(now) != seen) return now;
    Pause(round);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  wake_.wait(lock, [&] { return HandOffOf(state_.load(std::memory_order_seq_cst)) != seen; });
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
  return state_.load(std::memory_order_acquire);
}

void ThreadTeam::Serve(int member) {
  std::uint32_t seen = 0;
  for (;;) {
    std::uint64_t state = AwaitHandOff(seen);
    seen = HandOffOf(state);
    if (stopping_.load(std::memory_order_relaxed)) return;
    // Join the hand-off unless it is closed or already over.
    while ((state & kClosed) == 0 && HandOffOf(state) == seen) {
      if (state_.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                       std::memory_order_acquire)) {
        ClaimParts(member);
        state_.fetch_sub(1, std::memory_order_release);
        break;
      }
    }
  }
}

}  // namespace heatclust
