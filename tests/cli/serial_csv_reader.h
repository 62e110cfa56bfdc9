// SPDX-License-Identifier: MIT
// The matrix reader as it read before it read in parallel, one line after
// another: the reference for the differential tests of ReadTable.
#ifndef HEATCLUST_TESTS_CLI_SERIAL_CSV_READER_H_
#define HEATCLUST_TESTS_CLI_SERIAL_CSV_READER_H_

#include <string>
#include <string_view>

#include "cli/base/table.h"
#include "cli/input/csv_reader.h"

namespace heatclust::cli::serial {

// As heatclust::cli::ReadTable, from a descriptor (options.threads unused).
Table ReadTable(int descriptor, const std::string& name, const ReadOptions& options);

// How heatclust::cli::ReadTable(text) differs from this reader given the
// same bytes (through an in-memory file): "" when both give the same table
// (the values bit for bit, the names, the missing cells) or the same
// InputError message, else what differs.
std::string Difference(std::string_view text, const ReadOptions& options);

}  // namespace heatclust::cli::serial

#endif  // HEATCLUST_TESTS_CLI_SERIAL_CSV_READER_H_
