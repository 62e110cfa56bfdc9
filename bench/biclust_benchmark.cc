// SPDX-License-Identifier: MIT
// Time and working memory of the row clustering: the quadratic merge loop
// against the map-based reference loop, on random matrices of 50 columns.
//
//   build/bench/biclust_benchmark            all sizes, then a summary table
//   build/bench/biclust_benchmark --benchmark_filter=Fast
//
// The reference loop is measured only up to the size where it still ends
// within a minute; beyond that the summary extrapolates its time from the
// measured sizes by the power law that fits them, and, as a lower estimate,
// by the cube of the row count from the largest measured size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <vector>

#include "biclust/internal/biclust_fast.h"
#include "biclust/internal/biclust_literal.h"
#include "views/matrix2d.h"

// Every allocation of the program is counted, so that the peak working
// memory of a run is what its containers really asked for. The triangle of
// a large run is mapped directly (huge pages), which operator new does not
// see, so a run's peak is the larger of that count and the rise of the
// process's resident high-water mark over the run.
namespace {

// A field of /proc/self/status in bytes, 0 where there is none.
std::size_t StatusBytes(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  std::size_t kb = 0;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof(line), status) != nullptr) {
    if (std::strncmp(line, field, length) == 0) kb = std::strtoull(line + length, nullptr, 10);
  }
  std::fclose(status);
  return kb * 1024;
}

// Resets the high-water mark to the current resident size (Linux only).
void ResetHighWater() {
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

std::size_t g_live_bytes = 0;
std::size_t g_peak_bytes = 0;

// The block's size is kept in front of it, in a header as large as the
// strictest fundamental alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  g_live_bytes += size;
  if (g_live_bytes > g_peak_bytes) g_peak_bytes = g_live_bytes;
  return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  g_live_bytes -= *static_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

namespace {

constexpr int kColumns = 50;

std::vector<double> RandomMatrix(int rows, int cols) {
  std::mt19937 gen(20261222u + static_cast<unsigned>(rows));
  std::normal_distribution<double> normal;
  std::vector<double> values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  for (double& x : values) x = normal(gen);
  return values;
}

double CondensedBytes(int rows) {
  return static_cast<double>(rows) * (rows - 1) / 2 * sizeof(double);
}

template <class Merges>
void RunMerges(benchmark::State& state, Merges merges) {
  const int rows = static_cast<int>(state.range(0));
  std::vector<double> values = RandomMatrix(rows, kColumns);
  const R::Matrix2D<double> matrix{values.data(), rows, kColumns};
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = g_live_bytes;
    g_peak_bytes = before;
    ResetHighWater();
    const std::size_t resident = StatusBytes("VmRSS:");
    auto result = merges(matrix);
    benchmark::DoNotOptimize(result.data());
    const std::size_t high_water = StatusBytes("VmHWM:");
    peak = g_peak_bytes - before;
    if (high_water > resident && high_water - resident > peak) peak = high_water - resident;
  }
  state.counters["rows"] = rows;
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["peak_per_condensed"] = static_cast<double>(peak) / CondensedBytes(rows);
}

void BM_BiClustFast(benchmark::State& state) { RunMerges(state, heatclust::BiClustFastMerges); }
void BM_BiClustLiteral(benchmark::State& state) {
  RunMerges(state, heatclust::BiClustLiteralMerges);
}

BENCHMARK(BM_BiClustFast)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
// Sizes at which the reference loop ends within a minute.
BENCHMARK(BM_BiClustLiteral)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Keeps every run's real time per iteration, in seconds, for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the table is meant to be read in logs as well.
  SummaryReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const int rows = static_cast<int>(run.counters.at("rows").value);
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      const bool fast = run.benchmark_name().find("Fast") != std::string::npos;
      (fast ? fast_ : literal_)[rows] = seconds;
      if (fast) memory_[rows] = run.counters.at("peak_per_condensed").value;
    }
  }

  // Time of the reference loop, measured or extrapolated by t = a * r^k
  // fitted (least squares on the logarithms) to its measured sizes.
  void PrintSummary() const {
    if (fast_.empty()) return;
    double k = 0;
    double log_a = 0;
    const bool can_fit = literal_.size() >= 2;
    if (can_fit) {
      double sx = 0, sy = 0, sxx = 0, sxy = 0;
      for (const auto& [rows, seconds] : literal_) {
        const double x = std::log(rows);
        const double y = std::log(seconds);
        sx += x, sy += y, sxx += x * x, sxy += x * y;
      }
      const double n = static_cast<double>(literal_.size());
      k = (n * sxy - sx * sy) / (n * sxx - sx * sx);
      log_a = (sy - k * sx) / n;
      std::printf("\nreference loop fitted as t = %.3g * r^%.2f s\n", std::exp(log_a), k);
    }
    std::printf("\n%8s %10s %14s %10s %14s %10s %10s\n", "rows", "fast (s)", "reference (s)",
                "ratio", "cubic est (s)", "ratio", "peak/cond");
    for (const auto& [rows, seconds] : fast_) {
      const auto measured = literal_.find(rows);
      const bool have = measured != literal_.end();
      if (!have && !can_fit) continue;
      const double reference = have ? measured->second : std::exp(log_a + k * std::log(rows));
      const auto& [largest_rows, largest_seconds] = *literal_.rbegin();
      const double cubic =
          have ? reference
               : largest_seconds * std::pow(static_cast<double>(rows) / largest_rows, 3.0);
      std::printf("%8d %10.4f %13.4g%s %10.0f %13.4g%s %10.0f %10.4f\n", rows, seconds, reference,
                  have ? " " : "*", reference / seconds, cubic, have ? " " : "*", cubic / seconds,
                  memory_.at(rows));
    }
    std::printf("(* extrapolated)\n");
  }

 private:
  std::map<int, double> fast_;
  std::map<int, double> literal_;
  std::map<int, double> memory_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
