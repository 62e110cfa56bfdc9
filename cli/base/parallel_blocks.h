// SPDX-License-Identifier: MIT
// Work over items 0..count-1 split into contiguous blocks, one thread a
// block, the calling thread taking the first: block b holds the items
// [count * b / blocks, count * (b + 1) / blocks), so blocks come in item
// order and a caller can merge their results in that order.
#ifndef HEATCLUST_CLI_BASE_PARALLEL_BLOCKS_H_
#define HEATCLUST_CLI_BASE_PARALLEL_BLOCKS_H_

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace heatclust::cli {

// The number of blocks RunInBlocks uses: at most `threads`, and none
// smaller than `least_per_block` items (but at least one block).
inline std::size_t BlockCount(std::size_t count, int threads, std::size_t least_per_block) {
  const std::size_t by_size =
      std::max<std::size_t>(1, count / std::max<std::size_t>(1, least_per_block));
  return std::max<std::size_t>(1,
                               std::min(by_size, static_cast<std::size_t>(std::max(1, threads))));
}

// Calls work(block, begin, end) for each of `blocks` blocks at once and
// joins them; the first block's exception (in block order) is rethrown.
template <typename Work>
void RunInBlocks(std::size_t count, std::size_t blocks, const Work& work) {
  std::vector<std::exception_ptr> failed(blocks);
  const auto run = [&](std::size_t b) {
    try {
      work(b, count * b / blocks, count * (b + 1) / blocks);
    } catch (...) {
      failed[b] = std::current_exception();
    }
  };
  std::vector<std::thread> team;
  team.reserve(blocks - 1);
  try {
    for (std::size_t b = 1; b < blocks; ++b) team.emplace_back(run, b);
  } catch (...) {
    for (std::thread& t : team) t.join();
    throw;
  }
  run(0);
  for (std::thread& t : team) t.join();
  for (const std::exception_ptr& e : failed) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_BASE_PARALLEL_BLOCKS_H_
