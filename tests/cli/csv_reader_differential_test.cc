// SPDX-License-Identifier: MIT
// The matrix reader, which splits and parses blocks of lines on several
// threads, against the reader that took one line after another: the same
// numbers (bit for bit), names, missing cells and error messages, on the
// tables of the tests, on layouts and faults written here, and on large
// tables whose faults fall in every block, at 1, 2, 3 and 8 threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/input/csv_reader.h"
#include "cli/input/line_reader.h"
#include "tests/cli/serial_csv_reader.h"

namespace heatclust::cli {
namespace {

const int kThreadCounts[] = {1, 2, 3, 8};

std::vector<ReadOptions> OptionSets() {
  std::vector<ReadOptions> sets(6);
  sets[1].header = Presence::kYes;
  sets[2].header = Presence::kNo;
  sets[2].row_names = Presence::kNo;
  sets[3].row_names = Presence::kYes;
  sets[4].decimal = Decimal::kComma;
  sets[5].delimiter = '\t';
  return sets;
}

void ExpectSame(const std::string& text, const std::string& what) {
  for (ReadOptions options : OptionSets()) {
    for (const int threads : kThreadCounts) {
      options.threads = threads;
      EXPECT_EQ(serial::Difference(text, options), "") << what << " at " << threads << " threads";
    }
  }
}

TEST(CsvReaderDifferential, EveryTableOfTheTests) {
  int tables = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::string(HEATCLUST_SOURCE_DIR) + "/tests")) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() ||
        entry.path().string().find("node_modules") != std::string::npos ||
        (extension != ".csv" && extension != ".tsv" && extension != ".gct" &&
         extension != ".txt") ||
        entry.path().filename() == "CMakeLists.txt") {
      continue;
    }
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    ExpectSame(text.str(), entry.path().string());
    ++tables;
  }
  EXPECT_GT(tables, 0);
}

TEST(CsvReaderDifferential, LayoutsAndFaults) {
  const char* const cases[] = {
      "",
      "\n \n\t\n",
      "a,b\n1,2\n3,4\n",
      "\xEF\xBB\xBF"
      "a,b\r\n1,2\r\n3,4\r\n",
      "\"\",\"a\",\"b\"\n\"r1\",1,2\n\"r2\",3,4\n",
      "a b c\nr1 1 2\nr2 3 4\n",
      "  1   2  3 \n 4 5 6\n",
      "x;y\n1,5;2\n3;4,25\n",
      "a\tb\n1\t2\n\t\n3\t4\n",
      "\t\n a\tb\nr1\t1\t2\nr2\t3\t4\n",
      "1,2\n3,4\n5\n",
      "a,b,c\n1,2\n3,4\n",
      "1,2\n3,x\n",
      "a,b\n1,2,5\n",
      "p,q\n\"1\",\"2\"\n\"3\",\"4\"\n",
      "\"01005\",\"01006\"\n1,2\n3,4\n",
      "a,b\n1,\"2\"\"\"\n3,4\n",
      "a,b\n1,\"2\n3,4\n",
      "a,b\n1,2\n3,\"4\n5,6\n",
      "a,b\n1, NA\nnan,4\n,5\n",
      "a,b\n1,2,\n3,4,\n",
      "a,b\n+1,-2\n++1,1e-400\n1e400,2\n",
      "a,b\n1,inf\n2,3\n",
      "a,b\n2,5,3\n1,1\n",
      "x,y\nhello,world\n1,2\n",
      "hello,world\n1,2\n3,4\n",
      "a,b\n1,2\n3,4",
      "a,b\n1,2\n3,4\r",
      "a,\"b\"x,c\n1,2,3\n4,5,6\n",
      "a,b\n  \"1\" ,2\n3,4\n",
      "name\n1\n2\n3\n",
      "a,b\r\n1,2\r\r\n3,4\r\n",
      "\"a\" ,\"b\"\n\"r\" ,1,2\n \"s\",3,4\n",
      "\"a\"\"x\",\"\"\n\"\",1\n\"\"\"\",3\n",
      "\"a\"b,\"c\nr,1,2\ns,3,4\n",
      "\"a\";\"b\"\n\"r\";1,5;2\n\"s\";3;4\n",
  };
  for (const char* text : cases) ExpectSame(text, std::string("case ") + text);
  ReadOptions options;
  options.threads = 3;
  EXPECT_EQ(
      serial::Difference(std::string("a,b\n1,2\n") + std::string(kLongestLine + 1, '1'), options),
      "");
  EXPECT_EQ(serial::Difference(
                std::string("a,b\n1,\"2\n") + std::string(kLongestLine + 1, '1') + "\n", options),
            "");
}

// A table of `rows` lines under a header, R's quoting, a missing cell every
// so often, and `fault` (when not empty) in place of the cell at `at`.
std::string LargeTable(int rows, int cols, int at, const std::string& fault) {
  std::string text = "\"\"";
  for (int j = 0; j < cols; ++j) text += ",\"c" + std::to_string(j) + "\"";
  text += "\r\n";
  for (int i = 0; i < rows; ++i) {
    text += "\"r" + std::to_string(i) + "\"";
    for (int j = 0; j < cols; ++j) {
      const int cell = i * cols + j;
      text += ',';
      if (!fault.empty() && cell == at) {
        text += fault;
      } else if (cell % 97 == 5) {
        text += "NA";
      } else {
        text += std::to_string((cell * 7919) % 10007 - 5003) + "." + std::to_string(cell % 1000) +
                "e-" + std::to_string(cell % 5);
      }
    }
    text += "\r\n";
  }
  return text;
}

TEST(CsvReaderDifferential, FaultsInEveryBlock) {
  const int rows = 1000;
  const int cols = 7;
  const std::vector<std::string> faults = {"", "x", "1,5", "\"open", "inf", "1e999"};
  for (const std::string& fault : faults) {
    for (const int row : {0, 1, 333, 500, 998, 999}) {
      const std::string text = LargeTable(rows, cols, row * cols + 3, fault);
      for (const int threads : kThreadCounts) {
        ReadOptions options;
        options.threads = threads;
        EXPECT_EQ(serial::Difference(text, options), "")
            << "fault " << fault << " in row " << row << " at " << threads << " threads";
      }
    }
  }
  // Two faults: the first in the file's order is the one reported.
  std::string two = LargeTable(rows, cols, 900 * cols, "late");
  two.replace(two.find(",", two.find("\"r100\"")), 1, ",early,");
  ReadOptions options;
  options.threads = 8;
  EXPECT_EQ(serial::Difference(two, options), "");
  // A first line far wider than the rest (the storage is not sized from
  // it), and a second line wider than the first (write.table's header).
  EXPECT_EQ(serial::Difference(std::string(3000, ',') + "\n" + LargeTable(rows, 2, 0, ""), options),
            "");
  EXPECT_EQ(serial::Difference("a,b\n" + LargeTable(rows, 2, 0, "").substr(5), options), "");
  // A ragged row after a bad cell: the ragged row is reported.
  std::string ragged = LargeTable(rows, cols, 10, "x");
  ragged.insert(ragged.find("\"r800\""), "\"r\",1\n");
  EXPECT_EQ(serial::Difference(ragged, options), "");
}

}  // namespace
}  // namespace heatclust::cli
