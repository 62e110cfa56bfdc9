// SPDX-License-Identifier: MIT
// Turns a fuzzer's bytes into counts and reals. Counts stay within a small
// bound so that each run is quick; reals come out as arbitrary bit patterns
// (NaN payloads, subnormals) or as values chosen to make trouble: ties,
// infinities, the largest double, signed zeros, huge magnitudes.
#ifndef HEATCLUST_FUZZ_FUZZ_INPUT_H_
#define HEATCLUST_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace heatclust::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // A count in [lo, hi].
  int Count(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }

  std::int32_t Int32() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | Byte();
    std::int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  double Real() {
    constexpr double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                   -std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::min(),
                                   0.0,
                                   -0.0,
                                   1e300,
                                   -1e300,
                                   1e-300,
                                   2147483648.0,
                                   -2147483649.0,
                                   0.1};
    const std::uint8_t mode = Byte();
    switch (mode % 4) {
      case 0: {  // any bit pattern
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | Byte();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      case 1:
        return kSpecial[Byte() % (sizeof kSpecial / sizeof kSpecial[0])];
      default:  // small integers and halves: plenty of exact ties
        return static_cast<double>(static_cast<int>(Byte() % 16) - 8) / (mode % 4 == 2 ? 1 : 2);
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A violated property stops the fuzzer with a message it keeps as a crash.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
  }
}

}  // namespace heatclust::fuzz

#endif  // HEATCLUST_FUZZ_FUZZ_INPUT_H_
