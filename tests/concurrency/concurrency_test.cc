// SPDX-License-Identifier: MIT
// Every entry run from many threads at once, each on its own buffers, must
// give exactly what it gives alone: the library keeps no state. Built and
// run under ThreadSanitizer by the test command as well.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "agglomerative/internal/agl_fast.h"
#include "agglomerative/internal/data_centroid_linkage.h"
#include "agglomerative/internal/data_single_linkage.h"
#include "agglomerative/internal/hclust.h"
#include "interface/heatclust.h"

namespace {

// One call of an entry on buffers of its own; returns every output as raw
// bytes, so that comparisons are bit for bit.
struct Job {
  // The functions below capture their parameters by value and allocate what they write inside the
  // call, so several threads can run the same Job at once.
  std::string name;
  std::function<std::vector<unsigned char>()> run;
};

// Comparing bytes is stricter than comparing doubles: 0.0 and -0.0 differ, while a NaN equals a
// NaN of the same bits. The lengths are not recorded, which is enough because two runs that are
// compared have outputs of the same sizes.
template <class T>
void Append(std::vector<unsigned char>& bytes, const std::vector<T>& values) {
  const size_t start = bytes.size();
  const size_t length = values.size() * sizeof(T);
  bytes.resize(start + length);
  // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
  if (length > 0) std::memcpy(bytes.data() + start, values.data(), length);
}

// The generator is local and seeded by the caller, so the same arguments give the same matrix on
// whichever thread it is built.
std::vector<double> RandomMatrix(int n, int m, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> value(-20, 20);  // integers: many ties
  std::vector<double> data(static_cast<size_t>(n) * m);
  // Gives quarters from -5 to 5, 41 possible values that a double holds exactly, so equal entries
  // are equal to the last bit.
  for (double& x : data) x = value(gen) / 4.0;
  return data;
}

Job AglJob(int method, int n, int m, unsigned seed) {
  return {"Agl method " + std::to_string(method), [=] {
            std::vector<double> data = RandomMatrix(n, m, seed);
            // Joining n rows takes n - 1 merges and joining m columns m - 1. For 30 x 12 that is
            // 29 + 11 = 40 merges, with two members each in an array of 80.
            const int total = n + m - 2;
            std::vector<int> dimension(total), merge(2 * total), rows(n), cols(m);
            std::vector<double> height(total);
            const int dims[2] = {n, m};
            Agl(dimension.data(), &method, merge.data(), height.data(), dims, rows.data(),
                cols.data(), data.data());
            std::vector<unsigned char> bytes;
            Append(bytes, dimension);
            Append(bytes, merge);
            Append(bytes, height);
            Append(bytes, rows);
            Append(bytes, cols);
            // The matrix is handed over writable, so its final contents count as an output too.
            Append(bytes, data);
            return bytes;
          }};
}

// AglDistances with a team of `threads` per call. With `every_path`, the
// call goes in below the entry so that the team shares out every update
// and rescan even at this small size.
Job TeamJob(int method, int n, int m, int threads, bool every_path, unsigned seed) {
  return {"AglDistances method " + std::to_string(method) + ", " + std::to_string(threads) +
              " threads" + (every_path ? ", every path" : ""),
          [=] {
            std::vector<double> data = RandomMatrix(n, m, seed);
            const int total = n + m - 2;
            std::vector<int> dimension(total), merge(2 * total), rows(n), cols(m);
            std::vector<double> height(total), distance(total);
            const int dims[2] = {n, m};
            if (every_path) {
              heatclust::AglOptions options;
              options.threads = threads;
              // The size from which work is shared is set to 0 and the blocks to 4 positions;
              // without this a matrix as small as 40 x 9 might be handled by one thread and the
              // team would go untested.
              options.parallel_from = 0;
              options.block_positions = 4;
              heatclust::AglFast(dimension.data(), method, merge.data(), height.data(),
                                 distance.data(), n, m, rows.data(), cols.data(), data.data(),
                                 options);
            } else {
              AglDistances(dimension.data(), &method, merge.data(), height.data(), distance.data(),
                           dims, rows.data(), cols.data(), data.data(), &threads);
            }
            std::vector<unsigned char> bytes;
            Append(bytes, dimension);
            Append(bytes, merge);
            Append(bytes, height);
            Append(bytes, distance);
            Append(bytes, rows);
            Append(bytes, cols);
            Append(bytes, data);
            return bytes;
          }};
}

// The row hierarchy of an Agl clustering, in the form the dendrogram
// entries take, drawn in either orientation and cut at `cut`.
Job DendrogramJob(bool columns, double cut, unsigned seed) {
  // The flag chooses the drawing entry only: both orientations get a hierarchy of the 25 rows,
  // never of the 3 columns.
  return {std::string(columns ? "ProcessColDendrogram" : "ProcessRightSideDendrogram"), [=] {
            const int n = 25, m = 3, total = n + m - 2, merges = n - 1;
            std::vector<double> data = RandomMatrix(n, m, seed);
            std::vector<int> dimension(total), members(2 * total), rows(n), cols(m);
            std::vector<double> heights(total);
            const int dims[2] = {n, m};
            const int method = 1;
            Agl(dimension.data(), &method, members.data(), heights.data(), dims, rows.data(),
                cols.data(), data.data());
            std::vector<double> merge(2 * merges), height(merges);
            // Agl mixes row and column merges in one sequence, so t walks all 26 and r counts the
            // 24 row merges, marked by dimension 0. The first members go to merge[0..23] and the
            // second to merge[24..47], changed from int to double as the dendrogram entries take
            // them.
            for (int t = 0, r = 0; t < total; ++t) {
              if (dimension[t] != 0) continue;
              merge[r] = members[t];
              merge[merges + r] = members[total + t];
              // r moves on here, last, because the three writes of one merge share the same r.
              height[r++] = heights[t];
            }
            std::vector<double> lines(16 * merges), limits(merges + 1);
            auto entry = columns ? &ProcessColDendrogram : &ProcessRightSideDendrogram;
            entry(&merges, merge.data(), height.data(), rows.data(), &cut, lines.data(),
                  limits.data());
            std::vector<unsigned char> bytes;
            Append(bytes, lines);
            Append(bytes, limits);
            return bytes;
          }};
}

Job RectanglesJob(int color_count) {
  return {"ProcessClusterOnRect", [=] {
            const int dims[2] = {6, 5};
            const double extent[2] = {10, 6}, origin[2] = {100, 200};
            const double row_marks[6] = {1, 0, 1, 1, 0, 0};
            const double col_marks[5] = {1, 0, 0, 1, 0};
            // Starts as zeros, so elements the entry leaves alone compare equal between runs
            // instead of holding random memory.
            std::vector<double> rects(7 * 6);
            ProcessClusterOnRect(dims, extent, origin, row_marks, col_marks, rects.data(),
                                 &color_count);
            std::vector<unsigned char> bytes;
            Append(bytes, rects);
            return bytes;
          }};
}

Job BiClusteringJob(unsigned seed) {
  return {"ProcessBiClusteringTree", [=] {
            const int dims[2] = {40, 6};
            const std::vector<double> data = RandomMatrix(dims[0], dims[1], seed);
            // Both calls get the same read-only matrix, and the first leaves nothing in the
            // buffers handed to the second. If the library did carry something over between them,
            // a job with the other seed on another thread could disturb it and the bytes would
            // change.
            ProcessBiClustering(dims, data.data());
            std::vector<int> merge(2 * 39), order(40);
            std::vector<double> height(39);
            ProcessBiClusteringTree(dims, data.data(), merge.data(), height.data(), order.data());
            std::vector<unsigned char> bytes;
            Append(bytes, merge);
            Append(bytes, height);
            Append(bytes, order);
            return bytes;
          }};
}

// The one-dimension entries, RowDistances with a team of its own. A team
// of more than one clusters below the entry, so that it shares out every
// update and rescan even at this small size.
Job OneDimensionJob(int metric, int method, int threads, unsigned seed) {
  return {"RowDistances, ClusterDistances, OptimalLeafOrder", [=] {
            const int n = 40, c = 7;
            std::vector<double> data = RandomMatrix(n, c, seed);
            // One missing value, so that the distances are also computed for a row with a gap.
            data[3] = std::nan("");
            const int dims[2] = {n, c};
            // One distance for each pair of rows: 40 * 39 / 2 = 780.
            std::vector<double> dist(n * (n - 1) / 2);
            RowDistances(dims, data.data(), &metric, dist.data(), &threads);
            // The clustering works on a copy, because OptimalLeafOrder further down needs the
            // distances as RowDistances left them.
            std::vector<double> work = dist, height(n - 1);
            std::vector<int> merge(2 * (n - 1)), order(n), optimal(n);
            int count = n;
            // One thread takes the public entry, more threads the internal function, so the jobs
            // cover both ways in.
            if (threads > 1) {
              heatclust::HclustOptions options;
              options.threads = threads;
              options.parallel_from = 0;
              options.block_positions = 4;
              heatclust::Hclust(n, method, work.data(), merge.data(), height.data(), order.data(),
                                options);
            } else {
              ClusterDistances(&count, &method, work.data(), merge.data(), height.data(),
                               order.data(), &threads);
            }
            // Has to follow the clustering, since it reorders the leaves of the tree in merge.
            OptimalLeafOrder(&count, merge.data(), dist.data(), optimal.data());
            std::vector<unsigned char> bytes;
            Append(bytes, dist);
            Append(bytes, merge);
            Append(bytes, height);
            Append(bytes, order);
            Append(bytes, optimal);
            return bytes;
          }};
}

// ClusterData, with a team below the entry (which would keep one thread
// at this size), every rescan shared.
Job ClusterDataJob(int linkage, int metric, int threads, unsigned seed) {
  // Linkage 2 goes to the single linkage function, which takes the metric; other linkages go to
  // the centroid function, which is not given it.
  return {"ClusterData", [=] {
            const int n = 60, c = 5;
            std::vector<double> data = RandomMatrix(n, c, seed);
            // Only the single linkage run gets a missing value; the centroid run works on complete
            // data.
            if (linkage == 2) data[7] = std::nan("");
            std::vector<double> height(n - 1);
            std::vector<int> merge(2 * (n - 1)), order(n);
            if (linkage == 2) {
              heatclust::SingleLinkageFromData(n, c, data.data(), metric, merge.data(),
                                               height.data(), order.data(), threads);
            } else {
              heatclust::CentroidLinkageFromData(n, c, data.data(), linkage, merge.data(),
                                                 height.data(), order.data(), threads, 0);
            }
            std::vector<unsigned char> bytes;
            Append(bytes, merge);
            Append(bytes, height);
            Append(bytes, order);
            return bytes;
          }};
}

std::vector<Job> AllJobs() {
  std::vector<Job> jobs;
  for (int method = 0; method <= 5; ++method) jobs.push_back(AglJob(method, 30, 12, 100 + method));
  for (double cut : {0.5, 2.0, 4.0}) {
    jobs.push_back(DendrogramJob(true, cut, 7));
    jobs.push_back(DendrogramJob(false, cut, 8));
  }
  for (int colors : {0, 2}) jobs.push_back(RectanglesJob(colors));
  for (unsigned seed : {21u, 22u}) jobs.push_back(BiClusteringJob(seed));
  // Walks metric and method together and alternates the team size: metric 2 runs method 3 on one
  // thread, metric 3 runs method 4 on three.
  for (int metric = 0; metric <= 7; ++metric) {
    jobs.push_back(OneDimensionJob(metric, 1 + metric, metric % 2 == 0 ? 1 : 3, 40 + metric));
  }
  jobs.push_back(ClusterDataJob(2, 6, 3, 51));
  jobs.push_back(ClusterDataJob(8, 0, 4, 52));
  jobs.push_back(ClusterDataJob(7, 1, 2, 53));
  jobs.push_back(TeamJob(1, 30, 12, 3, false, 31));
  jobs.push_back(TeamJob(5, 40, 9, 4, true, 32));
  jobs.push_back(TeamJob(2, 9, 40, 3, true, 33));
  return jobs;
}

TEST(ConcurrencyTest, TeamsGiveTheBitsOfOneThread) {
  // Each team job against the same call on one thread.
  for (const auto& [one, team] :
       {std::pair{TeamJob(5, 40, 9, 1, true, 32), TeamJob(5, 40, 9, 4, true, 32)},
        std::pair{TeamJob(2, 9, 40, 1, true, 33), TeamJob(2, 9, 40, 3, true, 33)},
        std::pair{ClusterDataJob(2, 6, 1, 51), ClusterDataJob(2, 6, 3, 51)},
        std::pair{ClusterDataJob(8, 0, 1, 52), ClusterDataJob(8, 0, 4, 52)}}) {
    // The two jobs of a pair share sizes and seed and so cluster the same matrix; a difference can
    // come only from how the team split the work, for instance from ties settled in another order.
    EXPECT_EQ(team.run(), one.run()) << team.name;
  }
}

TEST(ConcurrencyTest, ParallelCallsEqualSingleThreadedOnes) {
  const std::vector<Job> jobs = AllJobs();
  std::vector<std::vector<unsigned char>> expected;
  // The reference results are made before any of the test's threads start, one job after another,
  // and are only read afterwards.
  for (const Job& job : jobs) expected.push_back(job.run());

  constexpr int kThreads = 8;
  constexpr int kRounds = 3;
  // One list per thread, all created up front: a thread appends to its own list alone, so no lock
  // is needed and the sanitizer has nothing of the test's own to report.
  std::vector<std::vector<std::string>> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (size_t j = 0; j < jobs.size(); ++j) {
          // Each thread starts one job further on, so different entries overlap: at first thread 0
          // runs job 0 while thread 7 runs job 7. The remainder wraps round, so every thread still
          // runs every job once a round.
          const size_t pick = (j + static_cast<size_t>(t)) % jobs.size();
          if (jobs[pick].run() != expected[pick]) mismatches[t].push_back(jobs[pick].name);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(mismatches[t].empty()) << "thread " << t << ": " << mismatches[t].front();
  }
}

TEST(ConcurrencyTest, OneWorkspaceServesOneCallAtATime) {
  // Threads racing for one workspace: each call either runs, with the
  // plain entry's bits, or is refused and writes nothing.
  const int n = 80, linkage = 4, one_thread = 1;
  std::vector<double> dist = RandomMatrix(n * (n - 1) / 2, 1, 61);
  // The plain entry gets this copy to work on, so that dist keeps its values for the threads
  // below.
  std::vector<double> scratch = dist;
  std::vector<int> merge(2 * (n - 1)), order(n);
  std::vector<double> height(n - 1);
  ClusterDistances(&n, &linkage, scratch.data(), merge.data(), height.data(), order.data(),
                   &one_thread);
  HeatclustWorkspace* workspace = WorkspaceCreate();
  ASSERT_NE(workspace, nullptr);
  constexpr int kThreads = 6;
  constexpr int kCalls = 30;
  std::vector<int> wrong(kThreads, 0), ran(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Teams of 1, 2, 3, 1, 2 and 3 threads. All are compared with the result of one thread, so
      // the team size must not change a bit either.
      const int team = 1 + t % 3;
      for (int call = 0; call < kCalls; ++call) {
        // Filled with -9 so that a write by a refused call shows; fresh for each call, or an
        // earlier result would hide it.
        std::vector<int> m(2 * (n - 1), -9), o(n, -9);
        std::vector<double> h(n - 1, -9.0);
        // All threads pass the same dist without a lock, which is sound only as long as this entry
        // just reads it.
        const int status = ClusterDistancesInWorkspace(workspace, &n, &linkage, dist.data(),
                                                       m.data(), h.data(), o.data(), &team);
        if (status == HEATCLUST_DONE) {
          ++ran[t];
          // Heights are compared as bytes, 8 to a double, so even a difference in the last bit
          // counts.
          if (m != merge || o != order || std::memcmp(h.data(), height.data(), h.size() * 8) != 0)
            ++wrong[t];
        } else if (status != HEATCLUST_WORKSPACE_BUSY || m != std::vector<int>(2 * (n - 1), -9) ||
                   o != std::vector<int>(n, -9)) {
          ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  int total = 0;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(wrong[t], 0) << "thread " << t;
    total += ran[t];
  }
  // Without this the test would also pass if every one of the 180 calls were refused.
  EXPECT_GT(total, 0);
  // Comes after the joins, when no call can still be using the workspace.
  EXPECT_EQ(WorkspaceFree(workspace), HEATCLUST_DONE);
}

}  // namespace
