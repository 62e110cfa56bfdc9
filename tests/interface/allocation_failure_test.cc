// Makes the k-th allocation inside an entry fail, for every k that the call
// reaches, and checks that the entry returns without leaking and leaves its
// outputs in the documented state. The library's objects are linked into
// this binary, so the replaced operator new below serves them too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "interface/heatclust.h"

namespace {

// Armed only around the call under test, so the test's own allocations
// neither count nor fail.
bool armed = false;
long allocations = 0;  // made while armed
long fail_at = 0;      // the 1-based allocation that fails
long live = 0;         // allocations made while armed and not yet freed
bool failed = false;

void* Allocate(std::size_t size) {
  if (armed) {
    if (++allocations == fail_at) {
      failed = true;
      throw std::bad_alloc();
    }
    ++live;
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  if (armed) --live;
  std::free(p);
}

// Runs `call` with allocation k failing, for k = 1, 2, ... until a call
// makes fewer than k allocations. `prepare` resets the buffers beforehand;
// `check` sees whether the call failed.
template <class Prepare, class Call, class Check>
long ForEachAllocationPoint(Prepare prepare, Call call, Check check) {
  long points = 0;
  for (long k = 1;; ++k) {
    prepare();
    allocations = 0;
    live = 0;
    fail_at = k;
    failed = false;
    armed = true;
    call();
    armed = false;
    EXPECT_EQ(live, 0) << "leak when allocation " << k << " fails";
    check(failed);
    if (!failed) break;
    ++points;
  }
  return points;
}

TEST(AllocationFailureTest, AglLeavesEveryBufferUntouched) {
  const int n = 6, m = 4, total = n + m - 2;
  std::vector<double> original(n * m);
  for (int i = 0; i < n * m; ++i) original[i] = (i * 7919) % 23 - 11.5;
  std::vector<int> dimension, merge, rows, cols;
  std::vector<double> height, data;
  const int dims[2] = {n, m};
  const int method = 1;
  const long points = ForEachAllocationPoint(
      [&] {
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
        EXPECT_EQ(data, original);
      });
  EXPECT_GT(points, 0);
  std::printf("Agl: %ld allocation points failed in turn\n", points);
}

TEST(AllocationFailureTest, DendrogramEntriesReturnWithoutLeaking) {
  // Columns (-1, -2) then (-3, 1), heights 1 and 2, cut between them.
  const int merges = 2;
  const double merge[4] = {-1, -3, -2, 1};
  const double height[2] = {1, 2};
  const int order[3] = {1, 2, 3};
  const double cut = 1.5;
  for (auto entry : {&ProcessColDendrogram, &ProcessRightSideDendrogram}) {
    std::vector<double> lines, limits;
    const long points = ForEachAllocationPoint(
        [&] {
          lines.assign(32, -9.0);
          limits.assign(3, -9.0);
        },
        [&] { entry(&merges, merge, height, order, &cut, lines.data(), limits.data()); },
        [&](bool failed) {
          if (failed) {
            EXPECT_EQ(lines, std::vector<double>(32, -9.0));
            EXPECT_EQ(limits, std::vector<double>(3, -9.0));
          } else {
            EXPECT_EQ(limits, (std::vector<double>{1, 0, 1}));
          }
        });
    EXPECT_GT(points, 0);
    std::printf("dendrogram entry: %ld allocation points failed in turn\n", points);
  }
}

TEST(AllocationFailureTest, RectanglesAreWrittenWholeOrNotAtAll) {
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
        merge.assign(8, -9);
        height.assign(4, -9.0);
        order.assign(5, -9);
      },
      [&] {
        ProcessBiClustering(dims, data);
        ProcessBiClusteringTree(dims, data, merge.data(), height.data(), order.data());
      },
      [&](bool failed) {
        if (failed) {
          // The first call may have taken the failure; the second then
          // completes, so only a failure inside the tree call shows here.
          const bool untouched = merge == std::vector<int>(8, -9);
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
            EXPECT_EQ(colors[3], 1.0);
          }
        });
    EXPECT_GT(points, 0);
    std::printf("palette entry: %ld allocation points failed in turn\n", points);
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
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
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
