// Clusters the rows and columns of a CSV table with Agl and prints every
// merge and both leaf orders.
//
//   agl_example [FILE.csv] [average|complete|single|centroid|ward]
//
// The table has a header row of column names and a first column of row
// names; every other cell is a number.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "interface/heatclust.h"

namespace {

struct Table {
  std::vector<std::string> row_names;
  std::vector<std::string> col_names;
  std::vector<std::vector<double>> rows;
};

// Splits at every comma, quoted or not. An empty cell in the middle is kept, but getline yields
// nothing after a final comma, so "a,b," gives two cells and an empty line none.
std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream stream(line);
  std::string cell;
  while (std::getline(stream, cell, ',')) cells.push_back(cell);
  return cells;
}

bool ReadTable(const std::string& path, Table& table, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  if (!std::getline(in, line)) {
    error = path + ": empty file";
    return false;
  }
  std::vector<std::string> header = SplitCsvLine(line);
  // The first header cell stands above the row names and is dropped. An empty header line has no
  // cells, and begin() + 1 would then pass end().
  table.col_names.assign(header.begin() + (header.empty() ? 0 : 1), header.end());
  // The number is the line in the file, with the header as 1. Blank lines are skipped but still
  // counted, so messages point at the right line.
  for (int number = 2; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    std::vector<std::string> cells = SplitCsvLine(line);
    // Equal widths give every row as many values as there are column names, which main relies on
    // when it indexes rows[i][j]. A line that is not empty has at least one cell, so cells[0]
    // exists.
    if (cells.size() != header.size()) {
      error = path + ":" + std::to_string(number) + ": expected " + std::to_string(header.size()) +
              " cells";
      return false;
    }
    table.row_names.push_back(cells[0]);
    std::vector<double> values;
    for (size_t c = 1; c < cells.size(); ++c) {
      size_t used = 0;
      double value = 0;
      try {
        value = std::stod(cells[c], &used);
      } catch (const std::exception&) {
        // stod throws on text with no number and on values out of range. Zero marks both, so the
        // test below covers them along with trailing characters: "1.5x" uses 3 of 4.
        used = 0;
      }
      if (used == 0 || used != cells[c].size()) {
        error = path + ":" + std::to_string(number) + ": not a number: '" + cells[c] + "'";
        return false;
      }
      values.push_back(value);
    }
    table.rows.push_back(values);
  }
  // From here on there is at least one row and one column, so the merge count in main cannot be
  // negative.
  if (table.rows.empty() || table.col_names.empty()) {
    error = path + ": no data";
    return false;
  }
  return true;
}

std::string MemberName(int member, int dimension, const Table& table) {
  // Leaves are negative and 1-based: -3 is names[2]. A positive member is an earlier cluster,
  // numbered within its own dimension.
  if (member < 0) {
    const auto& names = dimension == 0 ? table.row_names : table.col_names;
    return names[static_cast<size_t>(-member - 1)];
  }
  return std::string(dimension == 0 ? "row" : "column") + " cluster " + std::to_string(member);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "data/usarrests.csv";
  const std::string method_name = argc > 2 ? argv[2] : "average";
  const std::map<std::string, int> methods = {
      {"ward", 0}, {"average", 1}, {"centroid", 2}, {"single", 4}, {"complete", 5}};
  const auto method = methods.find(method_name);
  if (method == methods.end()) {
    std::cerr << "unknown method '" << method_name
              << "' (average, complete, single, centroid, ward)\n";
    return 2;
  }
  Table table;
  std::string error;
  if (!ReadTable(path, table, error)) {
    std::cerr << "agl_example: " << error << "\n";
    return 2;
  }

  const int n = static_cast<int>(table.rows.size());
  const int m = static_cast<int>(table.col_names.size());
  // n - 1 row merges and m - 1 column merges: 50 rows and 4 columns make 52.
  const int total = n + m - 2;
  std::vector<double> data(static_cast<size_t>(n) * static_cast<size_t>(m));
  for (int i = 0; i < n; ++i) {
    // Stored column by column: with n = 3, row 1 of column 2 lands at 1 + 2 * 3 = 7.
    for (int j = 0; j < m; ++j) data[static_cast<size_t>(i + j * n)] = table.rows[i][j];
  }
  std::vector<int> dimension(total), merge(2 * total), row_order(n), col_order(m);
  std::vector<double> height(total);
  const int dims[2] = {n, m};
  Agl(dimension.data(), &method->second, merge.data(), height.data(), dims, row_order.data(),
      col_order.data(), data.data());

  std::printf("%s: %d rows x %d columns, %s linkage, %d merges\n\n", path.c_str(), n, m,
              method_name.c_str(), total);
  std::printf("%5s  %-6s  %7s  %12s  %-26s  %s\n", "merge", "dim", "cluster", "height", "first",
              "second");
  // Clusters formed so far, indexed by the dimension flag. Rows and columns count separately, so
  // the number printed for a merge is the one later members of that dimension use.
  std::vector<int> made = {0, 0};
  for (int t = 0; t < total; ++t) {
    const int dim = dimension[t];
    // The first members fill merge[0 .. total - 1] and the second ones the half after it, hence
    // merge[total + t].
    std::printf("%5d  %-6s  %7d  %12.6g  %-26s  %s\n", t + 1, dim == 0 ? "row" : "column",
                ++made[dim], height[t], MemberName(merge[t], dim, table).c_str(),
                MemberName(merge[total + t], dim, table).c_str());
  }
  std::printf("\nrow leaf order:\n");
  // Leaf orders hold 1-based numbers, so both loops subtract 1 to index the names.
  for (int k = 0; k < n; ++k)
    std::printf("  %2d  %s\n", row_order[k], table.row_names[row_order[k] - 1].c_str());
  std::printf("\ncolumn leaf order:\n");
  for (int k = 0; k < m; ++k)
    std::printf("  %2d  %s\n", col_order[k], table.col_names[col_order[k] - 1].c_str());
  return 0;
}
