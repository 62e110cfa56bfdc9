// Every entry run from many threads at once, each on its own buffers, must
// give exactly what it gives alone: the library keeps no state. Built and
// run under ThreadSanitizer by the test command as well.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "interface/heatclust.h"

namespace {

// One call of an entry on buffers of its own; returns every output as raw
// bytes, so that comparisons are bit for bit.
struct Job {
  std::string name;
  std::function<std::vector<unsigned char>()> run;
};

template <class T>
void Append(std::vector<unsigned char>& bytes, const std::vector<T>& values) {
  const auto* p = reinterpret_cast<const unsigned char*>(values.data());
  bytes.insert(bytes.end(), p, p + values.size() * sizeof(T));
}

std::vector<double> RandomMatrix(int n, int m, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> value(-20, 20);  // integers: many ties
  std::vector<double> data(static_cast<size_t>(n) * m);
  for (double& x : data) x = value(gen) / 4.0;
  return data;
}

Job AglJob(int method, int n, int m, unsigned seed) {
  return {"Agl method " + std::to_string(method), [=] {
            std::vector<double> data = RandomMatrix(n, m, seed);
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
            Append(bytes, data);
            return bytes;
          }};
}

std::vector<Job> AllJobs() {
  std::vector<Job> jobs;
  for (int method = 0; method <= 5; ++method) jobs.push_back(AglJob(method, 30, 12, 100 + method));
  return jobs;
}

TEST(ConcurrencyTest, ParallelCallsEqualSingleThreadedOnes) {
  const std::vector<Job> jobs = AllJobs();
  std::vector<std::vector<unsigned char>> expected;
  for (const Job& job : jobs) expected.push_back(job.run());

  constexpr int kThreads = 8;
  constexpr int kRounds = 3;
  std::vector<std::vector<std::string>> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (size_t j = 0; j < jobs.size(); ++j) {
          const size_t pick = (j + static_cast<size_t>(t)) % jobs.size();
          if (jobs[pick].run() != expected[pick]) mismatches[t].push_back(jobs[pick].name);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(mismatches[t].empty()) << "thread " << t << ": " << mismatches[t].front();
  }
}

}  // namespace
