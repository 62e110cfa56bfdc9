// SPDX-License-Identifier: MIT
// The tool's matrix reader on a 2,000 x 2,000 CSV table in memory (row and
// column names, numbers written with 6 significant digits, about 37 MB as
// R's write.csv(signif(x, 6)) writes it), at 1, 2, 4 and 8 threads, beside
// the reader that took one line after another (from an in-memory file):
// megabytes of CSV read per second, median of 5 runs, each in a fresh
// process. Arguments: rows cols [threads], or --file PATH THREADS.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cli/input/csv_reader.h"
#include "tests/cli/serial_csv_reader.h"

int main(int argc, char** argv) {
  // --file PATH THREADS: one read of a file as the tool reads it, in this
  // fresh process (to be repeated from the shell).
  if (argc == 4 && std::string(argv[1]) == "--file") {
    heatclust::cli::ReadOptions options;
    options.threads = std::atoi(argv[3]);
    const auto start = std::chrono::steady_clock::now();
    const heatclust::cli::Table table = heatclust::cli::ReadTableFile(argv[2], options);
    std::printf("%d x %d: %.3f s\n", table.rows, table.cols,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
  }
  const int rows = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int cols = argc > 2 ? std::atoi(argv[2]) : 2000;
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal;
  std::string text = "\"\"";
  for (int j = 0; j < cols; ++j) text += ",\"c" + std::to_string(j + 1) + "\"";
  text += '\n';
  char cell[32];
  for (int i = 0; i < rows; ++i) {
    text += "\"r" + std::to_string(i + 1) + "\"";
    for (int j = 0; j < cols; ++j) {
      (void)std::snprintf(cell, sizeof cell, ",%.6g", normal(random));
      text += cell;
    }
    text += '\n';
  }
  std::printf("%d x %d, %.1f MB of CSV\n", rows, cols, static_cast<double>(text.size()) / 1e6);
  const int file = memfd_create("bench", 0);
  if (file < 0 || write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    return 1;
  }
  // A third argument N times the block reader on N threads alone (for a
  // profile).
  const int only = argc > 3 ? std::atoi(argv[3]) : -1;
  for (const int threads : {0, 1, 2, 4, 8}) {
    if (only >= 0 && threads != only) continue;
    heatclust::cli::ReadOptions options;
    options.threads = std::max(1, threads);
    std::vector<double> seconds;
    for (int rep = 0; rep < 5; ++rep) {
      // Each read in a child process of its own, so that the matrix's pages
      // are fresh as in a run of the tool (a reused heap would hide their
      // zeroing).
      int ends[2];
      if (pipe(ends) != 0) return 1;
      const pid_t child = fork();
      if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        (void)lseek(file, 0, SEEK_SET);
        const heatclust::cli::Table table =
            threads == 0 ? heatclust::cli::serial::ReadTable(file, "bench.csv", options)
                         : heatclust::cli::ReadTable(text, "bench.csv", options);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool right = table.rows == rows && table.cols == cols;
        _exit(right && write(ends[1], &took, sizeof took) == sizeof took ? 0 : 1);
      }
      double took = 0;
      const bool read_back = read(ends[0], &took, sizeof took) == sizeof took;
      int status = 0;
      (void)waitpid(child, &status, 0);
      (void)close(ends[0]);
      (void)close(ends[1]);
      if (!read_back || status != 0) return 1;
      seconds.push_back(took);
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("%s%d thread(s): %.3f s, %.0f MB/s\n", threads == 0 ? "line at a time, " : "",
                std::max(1, threads), median, static_cast<double>(text.size()) / 1e6 / median);
  }
  return 0;
}
