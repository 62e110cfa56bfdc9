// SPDX-License-Identifier: MIT
// Makes the k-th allocation inside an entry fail, for every k that the call
// reaches, and checks that the entry returns without leaking and leaves its
// outputs in the documented state. The library's objects are linked into
// this binary, so the replaced operator new below serves them too.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "agglomerative/internal/agl_fast.h"
#include "agglomerative/internal/data_centroid_linkage.h"
#include "agglomerative/internal/data_single_linkage.h"
#include "agglomerative/internal/hclust.h"
#include "agglomerative/internal/page_memory.h"
#include "interface/heatclust.h"
#include "interface/internal/entry_guard.h"

namespace {

// Armed only around the call under test, so the test's own allocations
// neither count nor fail. Atomic, because a call's team members allocate
// their scratch on their own threads.
std::atomic<bool> armed{false};
// Reset before each armed call, so that the numbering of allocations starts at 1 every time.
std::atomic<long> allocations{0};  // made while armed
std::atomic<long> fail_at{0};      // the 1-based allocation that fails
// Release lowers this for whatever is freed while armed, so a block from before arming that is
// freed inside the call would push it below zero. That is why buffers are prepared before arming.
std::atomic<long> live{0};         // allocations made while armed and not yet freed
// Tells a round whose chosen allocation was reached from one that ran to its end undisturbed; the
// latter ends the loop over k.
std::atomic<bool> failed{false};

// Exactly one allocation fails per round: the counter passes fail_at once, and the atomic
// increment gives each thread its own number. Later allocations succeed again, so cleanup and
// fallback code can still allocate. With fail_at at 0 nothing fails, because the first number is
// 1.
void* Allocate(std::size_t size) {
  if (armed) {
    if (++allocations == fail_at) {
      failed = true;
      throw std::bad_alloc();
    }
    ++live;
  }
  // malloc may return null for size 0, which would look like exhaustion here, while operator new
  // has to return a non-null pointer.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Deleting null is legal and matches no earlier allocation, so it returns before the count is
// touched.
void Release(void* p) {
  if (p == nullptr) return;
  if (armed) --live;
  std::free(p);
}

// Mappings of the triangles, counted while armed; mapping number
// map_fail_at is refused, as a system out of address space would.
std::atomic<long> maps{0};
// Counted from 1 like fail_at; 0 refuses no mapping.
std::atomic<long> map_fail_at{0};
std::atomic<long> mapped_live{0};  // bytes mapped while armed and not yet unmapped
std::atomic<bool> map_refused{false};

// Reports a refusal as null. The refused request is counted in maps but adds nothing to
// mapped_live, since there is nothing to unmap later.
void* CountingMap(std::size_t bytes) {
  if (armed && ++maps == map_fail_at) {
    map_refused = true;
    return nullptr;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap signals failure with MAP_FAILED, which is not null, so it is translated into the null
  // that a refusal also gives.
  if (p == MAP_FAILED) return nullptr;
  if (armed) mapped_live += static_cast<long>(bytes);
  return p;
}

// The byte count has to equal the one given to CountingMap, or mapped_live does not return to zero
// after the call.
void CountingUnmap(void* p, std::size_t bytes) {
  if (armed) mapped_live -= static_cast<long>(bytes);
  munmap(p, bytes);
}

// Every triangle mapped, however small.
const heatclust::PageSource kCountedPages{&CountingMap, &CountingUnmap, 0};

// Runs `call` with allocation k failing, for k = 1, 2, ... until a call
// makes fewer than k allocations. `prepare` resets the buffers beforehand;
// `check` sees whether the call failed.
template <class Prepare, class Call, class Check>
long ForEachAllocationPoint(Prepare prepare, Call call, Check check) {
  // Counts only the rounds in which an allocation failed. A call that makes 4 allocations fails at
  // k = 1 to 4, runs undisturbed at k = 5, and yields 4.
  long points = 0;
  for (long k = 1;; ++k) {
    // Runs while disarmed: filling the buffers may allocate, and those allocations must not shift
    // the numbering or be the ones that fail.
    prepare();
    allocations = 0;
    live = 0;
    fail_at = k;
    failed = false;
    maps = 0;
    mapped_live = 0;
    // Mappings are never refused here, so an allocation is the only thing that can fail in a
    // round.
    map_fail_at = 0;
    armed = true;
    call();
    // Disarmed before the expectations, because building their messages and comparison vectors can
    // allocate.
    armed = false;
    EXPECT_EQ(live.load(), 0) << "leak when allocation " << k << " fails";
    EXPECT_EQ(mapped_live.load(), 0) << "mapping left when allocation " << k << " fails";
    // The undisturbed last round is checked too, so `check` has to handle both outcomes.
    check(failed);
    if (!failed) break;
    ++points;
  }
  return points;
}

TEST(AllocationFailureTest, AglLeavesEveryBufferUntouched) {
  // The row tree has n - 1 = 5 merges and the column tree m - 1 = 3, so the per-merge outputs hold
  // 8 entries and merge holds 16.
  const int n = 6, m = 4, total = n + m - 2;
  std::vector<double> original(n * m);
  // Gives halves between -11.5 and 10.5, the same on every run and exact in binary.
  for (int i = 0; i < n * m; ++i) original[i] = (i * 7919) % 23 - 11.5;
  std::vector<int> dimension, merge, rows, cols;
  std::vector<double> height, data;
  const int dims[2] = {n, m};
  const int method = 1;
  const long points = ForEachAllocationPoint(
      [&] {
        // No valid output can be mistaken for the fill: with at most 6 leaves, a merge entry never
        // reaches -9, and leaf orders are positive.
        dimension.assign(total, -9);
        merge.assign(2 * total, -9);
        rows.assign(n, -9);
        cols.assign(m, -9);
        height.assign(total, -9.0);
        data = original;
      },
      [&] {
        Agl(dimension.data(), &method, merge.data(), height.data(), dims, rows.data(), cols.data(),
            data.data());
      },
      [&](bool failed) {
        if (!failed) {
          EXPECT_NE(rows[0], -9) << "the unfailed call wrote its leaf order";
          return;
        }
        EXPECT_EQ(dimension, std::vector<int>(total, -9));
        EXPECT_EQ(merge, std::vector<int>(2 * total, -9));
        EXPECT_EQ(height, std::vector<double>(total, -9.0));
        EXPECT_EQ(rows, std::vector<int>(n, -9));
        EXPECT_EQ(cols, std::vector<int>(m, -9));
        // The matrix is both input and output, so it is compared with its original values instead
        // of a fill.
        EXPECT_EQ(data, original);
      });
  // Without this the test could pass emptily: if the replaced operator new did not serve the
  // entry, the first round would already end the loop.
  EXPECT_GT(points, 0);
  std::printf("Agl: %ld allocation points failed in turn\n", points);
}

// The shape of the call that the team tests below make: 6 x 4, average
// linkage, every triangle mapped through the counting source, and with
// `threads` members sharing out every update.
struct TeamCall {
  // These are static so that they can size the vectors in the member initializers below.
  static constexpr int n = 6, m = 4, total = n + m - 2;
  std::vector<double> original = std::vector<double>(n * m);
  std::vector<int> dimension, merge, rows, cols;
  std::vector<double> height, distance, data;

  TeamCall() {
    for (int i = 0; i < n * m; ++i) original[i] = (i * 7919) % 23 - 11.5;
  }
  // Restores every output and the matrix, because a completed earlier round leaves results in
  // them.
  void Prepare() {
    dimension.assign(total, -9);
    merge.assign(2 * total, -9);
    rows.assign(n, -9);
    cols.assign(m, -9);
    height.assign(total, -9.0);
    distance.assign(total, -9.0);
    data = original;
  }
  // The thresholds are set so low that even this small matrix is shared out among the team.
  // AglFast is called below the public entry, so RunEntry stands between it and the test loop,
  // which has no handler for an exception of its own.
  void Run(int threads) {
    heatclust::AglOptions options;
    options.threads = threads;
    options.parallel_from = 0;
    options.block_positions = 2;
    options.pages = &kCountedPages;
    heatclust::RunEntry([&] {
      heatclust::AglFast(dimension.data(), 1, merge.data(), height.data(), distance.data(), n, m,
                         rows.data(), cols.data(), data.data(), options);
    });
  }
  // Looks at every buffer, including the distances, which the Agl entry does not hand out. A
  // single changed element makes the call count as having written.
  bool Untouched() const {
    return dimension == std::vector<int>(total, -9) && merge == std::vector<int>(2 * total, -9) &&
           height == std::vector<double>(total, -9.0) &&
           distance == std::vector<double>(total, -9.0) && rows == std::vector<int>(n, -9) &&
           cols == std::vector<int>(m, -9) && data == original;
  }
  // Compares without tolerance: the size of the team must not change a single value.
  bool Same(const TeamCall& other) const {
    return dimension == other.dimension && merge == other.merge && height == other.height &&
           distance == other.distance && rows == other.rows && cols == other.cols &&
           data == other.data;
  }
};

TEST(AllocationFailureTest, TeamCallsAreWholeOrUntouched) {
  // A helper thread that cannot be started leaves a smaller team and the
  // same results; any other failure leaves every buffer as it was.
  TeamCall expected;
  // The reference comes from one thread while disarmed, so no failure can affect it.
  expected.Prepare();
  expected.Run(1);
  // If the reference were still all fill, an untouched call would compare equal to it and the
  // checks below would prove nothing.
  ASSERT_FALSE(expected.Untouched());
  TeamCall call;
  long untouched = 0;
  const long points = ForEachAllocationPoint([&] { call.Prepare(); }, [&] { call.Run(3); },
                                             [&](bool failed) {
                                               // A failed round may end in two ways. If any buffer
                                               // changed, the call went on and must match the
                                               // reference in full; if none did, it counts as
                                               // untouched. A half-written result fits neither and
                                               // fails the comparison.
                                               if (!failed || !call.Untouched()) {
                                                 EXPECT_TRUE(call.Same(expected))
                                                     << "a call that went on gave other results";
                                               } else {
                                                 ++untouched;
                                               }
                                             });
  // At least one failure has to stop the call, or the untouched outcome was never exercised.
  EXPECT_GT(untouched, 0);
  std::printf("AglFast with 3 threads: %ld allocation points failed in turn\n", points);
}

TEST(AllocationFailureTest, RefusedMappingsFallBackToTheHeap) {
  TeamCall expected;
  expected.Prepare();
  expected.Run(1);
  TeamCall call;
  // Has its own loop because ForEachAllocationPoint counts heap allocations and switches refused
  // mappings off.
  for (long k = 1;; ++k) {
    call.Prepare();
    allocations = 0;
    live = 0;
    // Heap allocations all succeed here, so the fallback has memory to turn to and the results
    // must be complete in every round.
    fail_at = 0;
    maps = 0;
    mapped_live = 0;
    map_fail_at = k;
    map_refused = false;
    armed = true;
    call.Run(2);
    armed = false;
    EXPECT_EQ(live.load(), 0) << "leak when mapping " << k << " is refused";
    EXPECT_EQ(mapped_live.load(), 0) << "mapping left when mapping " << k << " is refused";
    EXPECT_TRUE(call.Same(expected)) << "mapping " << k << " refused";
    // Round 1 refuses the only mapping. In round 2 the count never reaches 2, nothing is refused,
    // and the loop ends with k at one more than the number of mappings.
    if (!map_refused) {
      EXPECT_EQ(k, 2) << "both triangles share one mapping";
      break;
    }
  }
}

TEST(AllocationFailureTest, DendrogramEntriesReturnWithoutLeaking) {
  // Columns (-1, -2) then (-3, 1), heights 1 and 2, cut between them.
  const int merges = 2;
  const double merge[4] = {-1, -3, -2, 1};
  const double height[2] = {1, 2};
  const int order[3] = {1, 2, 3};
  const double cut = 1.5;
  // Both entries share one signature, so the same rounds serve the column and the row form.
  for (auto entry : {&ProcessColDendrogram, &ProcessRightSideDendrogram}) {
    std::vector<double> lines, limits;
    const long points = ForEachAllocationPoint(
        [&] {
          // Two merges give two line records of 16 values, and three leaves give three limits.
          lines.assign(32, -9.0);
          limits.assign(3, -9.0);
        },
        [&] { entry(&merges, merge, height, order, &cut, lines.data(), limits.data()); },
        [&](bool failed) {
          if (failed) {
            EXPECT_EQ(lines, std::vector<double>(32, -9.0));
            EXPECT_EQ(limits, std::vector<double>(3, -9.0));
          } else {
            // The cut leaves the clusters {1, 2} and {3}; the ones stand at the first leaf of
            // each, positions 1 and 3.
            EXPECT_EQ(limits, (std::vector<double>{1, 0, 1}));
          }
        });
    EXPECT_GT(points, 0);
    std::printf("dendrogram entry: %ld allocation points failed in turn\n", points);
  }
}

TEST(AllocationFailureTest, RectanglesAreWrittenWholeOrNotAtAll) {
  // The two marked rows split the four rows into two rectangles of seven values each, four for the
  // corners and three for the colour, hence 14.
  const int dims[2] = {4, 3};
  const double extent[2] = {10, 6}, origin[2] = {100, 200};
  const double row_marks[4] = {1, 0, 1, 0}, col_marks[3] = {1, 0, 0};
  const int color_count = 0;
  std::vector<double> rects;
  const long points =
      ForEachAllocationPoint([&] { rects.assign(14, -9.0); },
                             [&] {
                               ProcessClusterOnRect(dims, extent, origin, row_marks, col_marks,
                                                    rects.data(), &color_count);
                             },
                             [&](bool failed) {
                               if (failed) {
                                 EXPECT_EQ(rects, std::vector<double>(14, -9.0));
                               } else {
                                 // The first value is the left edge of the first rectangle, taken
                                 // from origin[1].
                                 EXPECT_EQ(rects[0], 200);
                               }
                             });
  EXPECT_GT(points, 0);
  std::printf("ProcessClusterOnRect: %ld allocation points failed in turn\n", points);
}

TEST(AllocationFailureTest, BiClusteringTreeIsWrittenWholeOrNotAtAll) {
  const int dims[2] = {5, 2};
  const double data[10] = {0, 1, 5, 9, 2, 3, 3, 0, 8, 1};
  std::vector<int> merge, order;
  std::vector<double> height;
  const long points = ForEachAllocationPoint(
      [&] {
        // Five rows make four merges: 8 merge entries, 4 heights and 5 leaf positions.
        merge.assign(8, -9);
        height.assign(4, -9.0);
        order.assign(5, -9);
      },
      [&] {
        // Both calls run in one armed stretch, so k counts through the first and on into the
        // second. This one has no output buffer; a failure in it can show only as a leak or an
        // escaping exception.
        ProcessBiClustering(dims, data);
        ProcessBiClusteringTree(dims, data, merge.data(), height.data(), order.data());
      },
      [&](bool failed) {
        if (failed) {
          // The first call may have taken the failure; the second then
          // completes, so only a failure inside the tree call shows here.
          const bool untouched = merge == std::vector<int>(8, -9);
          // A changed merge means the tree call completed, so the leaf order must have been
          // written as well.
          EXPECT_TRUE(untouched || order[0] != -9);
          if (untouched) {
            EXPECT_EQ(height, std::vector<double>(4, -9.0));
            EXPECT_EQ(order, std::vector<int>(5, -9));
          }
        } else {
          EXPECT_NE(order[0], -9);
        }
      });
  EXPECT_GT(points, 0);
  std::printf("row clustering entries: %ld allocation points failed in turn\n", points);
}

TEST(AllocationFailureTest, PalettesAreWrittenWholeOrNotAtAll) {
  const int n = 5;
  for (auto entry : {&ProcessRainbowColors, &ProcessHeatColors}) {
    std::vector<double> colors;
    const long points = ForEachAllocationPoint(
        [&] { colors.assign(4 * n, -9.0); }, [&] { entry(&n, colors.data()); },
        [&](bool failed) {
          if (failed) {
            EXPECT_EQ(colors, std::vector<double>(4 * n, -9.0));
          } else {
            // This element held -9 before the call, so 1.0 shows that the entry wrote its colours.
            EXPECT_EQ(colors[3], 1.0);
          }
        });
    EXPECT_GT(points, 0);
    std::printf("palette entry: %ld allocation points failed in turn\n", points);
  }
}

TEST(AllocationFailureTest, RowDistancesWholeOrNotAtAllWithAnyTeam) {
  // 40 rows make three groups of work, so the entry keeps a team of 3.
  const int r = 40, c = 3, metric = 6;  // Spearman: every kind of scratch
  const int dims[2] = {r, c};
  // One distance per unordered pair of rows: 40 * 39 / 2 = 780.
  const size_t pairs = r * (r - 1) / 2;
  std::vector<double> data(r * c);
  // Every eleventh value from index 9 on is missing. The rest are whole numbers from 0 to 12, so
  // ranks meet both gaps and ties.
  for (int i = 0; i < r * c; ++i) data[i] = (i * 37) % 11 == 3 ? std::nan("") : (i * 7919) % 13;
  std::vector<double> expected(pairs), out;
  const int one = 1;
  RowDistances(dims, data.data(), &metric, expected.data(), &one);
  for (int threads : {1, 3}) {
    const long points = ForEachAllocationPoint(
        [&] { out.assign(pairs, -9.0); },
        [&] { RowDistances(dims, data.data(), &metric, out.data(), &threads); },
        [&](bool failed) {
          // A thread that cannot be started leaves its work to the others.
          const bool whole = std::memcmp(out.data(), expected.data(), pairs * sizeof(double)) == 0;
          // Compared as bytes, a NaN distance equals itself, which a comparison of doubles would
          // deny. Unwritten output is accepted only after a failure, and a mix of old and new
          // values never.
          EXPECT_TRUE(whole || (failed && out == std::vector<double>(pairs, -9.0)))
              << threads << " threads";
        });
    EXPECT_GT(points, 0);
    std::printf("RowDistances, %d threads: %ld allocation points failed in turn\n", threads,
                points);
  }
}

TEST(AllocationFailureTest, ClusterDistancesIsWholeOrUntouchedWithAnyTeam) {
  const int n = 7, method = 8;  // ward.D2 squares the array in place
  std::vector<double> original(21);
  // The 21 distances are all different, since the multiples of 7919 do not repeat modulo 23 before
  // index 23; no merge is decided by a tie.
  for (int i = 0; i < 21; ++i) original[i] = (i * 7919) % 23 + 0.5;
  std::vector<double> expected_height(6), dist, height;
  std::vector<int> expected_merge(12), expected_order(7), merge, order;
  {
    // Hclust overwrites its distances, so the reference run gets a copy and the original stays
    // usable for every round.
    std::vector<double> work = original;
    heatclust::Hclust(n, method, work.data(), expected_merge.data(), expected_height.data(),
                      expected_order.data());
  }
  // One thread through the entry; a team of 3 below it, sharing out every
  // update in blocks of 2 positions.
  for (int threads : {1, 3}) {
    const long points = ForEachAllocationPoint(
        [&] {
          // Restored every round, because a completed call leaves changed distances behind.
          dist = original;
          merge.assign(12, -9);
          height.assign(6, -9.0);
          order.assign(7, -9);
        },
        [&] {
          if (threads == 1) {
            int count = n;
            ClusterDistances(&count, &method, dist.data(), merge.data(), height.data(),
                             order.data(), &threads);
            return;
          }
          heatclust::HclustOptions options;
          options.threads = threads;
          options.parallel_from = 0;
          options.block_positions = 2;
          heatclust::RunEntry([&] {
            heatclust::Hclust(n, method, dist.data(), merge.data(), height.data(), order.data(),
                              options);
          });
        },
        [&](bool failed) {
          // A thread that cannot be started leaves a smaller team; any other
          // failure leaves every buffer as it was.
          if (!failed || (threads > 1 && order[0] != -9)) {
            EXPECT_EQ(merge, expected_merge) << threads << " threads";
            EXPECT_EQ(height, expected_height) << threads << " threads";
            EXPECT_EQ(order, expected_order) << threads << " threads";
            return;
          }
          // Because ward.D2 squares this array in place, equality shows that no failure leaves it
          // squared.
          EXPECT_EQ(dist, original) << threads << " threads";
          EXPECT_EQ(merge, std::vector<int>(12, -9)) << threads << " threads";
          EXPECT_EQ(height, std::vector<double>(6, -9.0)) << threads << " threads";
        });
    EXPECT_GT(points, 0);
    std::printf("ClusterDistances, %d threads: %ld allocation points failed in turn\n", threads,
                points);
  }
}

// Single linkage under Spearman with missing values (every kind of
// scratch) and ward.D2; the entry with one thread, a team of 3 below it.
TEST(AllocationFailureTest, ClusterDataIsWholeOrUntouchedWithAnyTeam) {
  const int n = 9, m = 3;
  std::vector<double> data(n * m);
  for (int i = 0; i < n * m; ++i) data[i] = (i * 7919) % 17 + 0.25 * (i % 5);
  std::vector<double> holed = data;
  holed[4] = holed[13] = std::nan("");
  // The first number picks the linkage and the second the metric. Linkage 2 runs on the data with
  // missing values, linkage 8 on the complete data.
  for (const auto& [linkage, metric] : {std::pair{2, 6}, std::pair{8, 0}}) {
    const std::vector<double>& x = linkage == 2 ? holed : data;
    std::vector<int> expected_merge(16), expected_order(9), merge, order;
    std::vector<double> expected_height(8), height;
    const int dims[2] = {n, m}, one = 1;
    // One reference from the single-threaded entry serves both team sizes, so the functions called
    // directly below must match the entry exactly.
    ClusterData(dims, x.data(), &metric, &linkage, expected_merge.data(), expected_height.data(),
                expected_order.data(), &one);
    for (int threads : {1, 3}) {
      const long points = ForEachAllocationPoint(
          [&] {
            merge.assign(16, -9);
            height.assign(8, -9.0);
            order.assign(9, -9);
          },
          [&] {
            if (threads == 1) {
              ClusterData(dims, x.data(), &metric, &linkage, merge.data(), height.data(),
                          order.data(), &threads);
              return;
            }
            heatclust::RunEntry([&] {
              // The direct calls follow the linkage: the single linkage function takes the metric,
              // while the centroid one takes the linkage and no metric.
              if (linkage == 2) {
                heatclust::SingleLinkageFromData(n, m, x.data(), metric, merge.data(),
                                                 height.data(), order.data(), threads);
              } else {
                heatclust::CentroidLinkageFromData(n, m, x.data(), linkage, merge.data(),
                                                   height.data(), order.data(), threads);
              }
            });
          },
          [&](bool failed) {
            // An unwritten leaf order after a failure means the call stopped; in every other case
            // the full results are required.
            if (!failed || (threads > 1 && order[0] != -9)) {
              EXPECT_EQ(merge, expected_merge) << linkage << ", " << threads << " threads";
              EXPECT_EQ(height, expected_height) << linkage << ", " << threads << " threads";
              EXPECT_EQ(order, expected_order) << linkage << ", " << threads << " threads";
              return;
            }
            EXPECT_EQ(merge, std::vector<int>(16, -9)) << linkage << ", " << threads;
            EXPECT_EQ(height, std::vector<double>(8, -9.0)) << linkage << ", " << threads;
            EXPECT_EQ(order, std::vector<int>(9, -9)) << linkage << ", " << threads;
          });
      EXPECT_GT(points, 0);
      std::printf("ClusterData %d, %d threads: %ld allocation points failed in turn\n", linkage,
                  threads, points);
    }
  }
}

TEST(AllocationFailureTest, OptimalLeafOrderIsWrittenWholeOrNotAtAll) {
  int n = 5;
  // Merge t spans entries t and t + 4, so the tree joins 1 with 2, 3 with 4, then 5 to the first
  // pair, and last the two clusters.
  const int merge[8] = {-1, -3, 1, 2, -2, -4, -5, 3};
  // Five leaves have 5 * 4 / 2 = 10 pairwise distances.
  std::vector<double> dist(10);
  for (int i = 0; i < 10; ++i) dist[i] = (i * 13) % 7;
  std::vector<int> order;
  const long points = ForEachAllocationPoint(
      [&] { order.assign(5, -9); }, [&] { OptimalLeafOrder(&n, merge, dist.data(), order.data()); },
      [&](bool failed) {
        if (failed) {
          EXPECT_EQ(order, std::vector<int>(5, -9));
        } else {
          // Leaves are numbered from 1, so a written order cannot hold the fill.
          EXPECT_NE(order[0], -9);
        }
      });
  EXPECT_GT(points, 0);
  std::printf("OptimalLeafOrder: %ld allocation points failed in turn\n", points);
}

}  // namespace

// Replacements of the global operators must stand outside any namespace, so they follow the closed
// unnamed one and forward to its helpers.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// An exception leaving a noexcept function ends the program, so the injected failure becomes the
// null that callers of this form expect. It still counts as an allocation point.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// Every form of delete leads to Release, because the memory comes from malloc and must go back
// through free, and because a form left out would make live report a leak.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
