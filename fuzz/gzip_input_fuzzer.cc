// SPDX-License-Identifier: MIT
// Input files that start as gzip data does, decompressed as the tool
// decompresses its input, under a bound of 64 KiB: every input is taken or
// refused with InputError, and nothing taken exceeds the bound. The first
// byte chooses whether the bytes are read through a file (ReadInputText, gzip
// known by content) or decompressed directly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/base/input_error.h"
#include "cli/input/input_text.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_input.h"

using heatclust::fuzz::FuzzFile;
using heatclust::fuzz::Require;
namespace cli = heatclust::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::size_t kBound = std::size_t{1} << 16;
  // gzip's magic first, so that most inputs reach the decompressor.
  const std::string data =
      "\x1f\x8b" + std::string(reinterpret_cast<const char*>(bytes + 1), size - 1);
  try {
    if ((bytes[0] & 1) != 0) {
      const FuzzFile file(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
      const cli::InputText read = cli::ReadInputText(file.path(), kBound);
      Require(read.compressed, "gzip known by its magic bytes");
      Require(read.text.size() <= kBound, "within the bound");
    } else {
      Require(cli::Gunzip(data, "in.gz", kBound).size() <= kBound, "within the bound");
    }
  } catch (const cli::InputError&) {
  }
  return 0;
}
