// SPDX-License-Identifier: MIT
// A fuzzer's bytes as a file the tool's readers open by path: an unnamed
// in-memory file, named through /proc/self/fd.
#ifndef HEATCLUST_FUZZ_FUZZ_FILE_H_
#define HEATCLUST_FUZZ_FUZZ_FILE_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace heatclust::fuzz {

class FuzzFile {
 public:
  FuzzFile(const std::uint8_t* data, std::size_t size)
      : descriptor_(memfd_create("fuzz", MFD_CLOEXEC)) {
    if (descriptor_ < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
      const ssize_t wrote = write(descriptor_, data + done, size - done);
      if (wrote <= 0) std::abort();
      done += static_cast<std::size_t>(wrote);
    }
    if (lseek(descriptor_, 0, SEEK_SET) != 0) std::abort();
  }
  ~FuzzFile() { (void)close(descriptor_); }
  FuzzFile(const FuzzFile&) = delete;
  FuzzFile& operator=(const FuzzFile&) = delete;

  std::string path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

 private:
  int descriptor_;
};

// Splits the input at its first NUL byte: what comes before (the labels of
// a matrix, a format), and the file after it.
inline std::size_t SplitAtNul(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) return i;
  }
  return size;
}

}  // namespace heatclust::fuzz

#endif  // HEATCLUST_FUZZ_FUZZ_FILE_H_
