// SPDX-License-Identifier: MIT
// The tool's matrix reader on a 2,000 x 2,000 CSV table in memory (row and
// column names, numbers written with 6 significant digits, about 37 MB as
// R's write.csv(signif(x, 6)) writes it), at 1, 2, 4 and 8 threads, beside
// the reader that took one line after another (from an in-memory file):
// megabytes of CSV read per second, median of 5 runs. Arguments: rows cols
// [1].
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cli/csv_reader.h"
#include "tests/cli/serial_csv_reader.h"

int main(int argc, char** argv) {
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
  // A third argument "1" times one thread of the block reader alone (for a
  // profile).
  const bool profile = argc > 3 && std::string(argv[3]) == "1";
  for (const int threads : {0, 1, 2, 4, 8}) {
    if (profile && threads != 1) continue;
    heatclust::cli::ReadOptions options;
    options.threads = std::max(1, threads);
    std::vector<double> seconds;
    for (int rep = 0; rep < 5; ++rep) {
      const auto start = std::chrono::steady_clock::now();
      (void)lseek(file, 0, SEEK_SET);
      const heatclust::cli::Table table =
          threads == 0 ? heatclust::cli::serial::ReadTable(file, "bench.csv", options)
                       : heatclust::cli::ReadTable(text, "bench.csv", options);
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (table.rows != rows || table.cols != cols) return 1;
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("%s%d thread(s): %.3f s, %.0f MB/s\n", threads == 0 ? "line at a time, " : "",
                std::max(1, threads), median, static_cast<double>(text.size()) / 1e6 / median);
  }
  return 0;
}
