// SPDX-License-Identifier: MIT
// Memory for the large arrays of a call (the distance triangles). On Linux
// an array of 4 MiB or more is mapped on a 2 MiB boundary and advised as
// huge pages: the merge update touches one page per earlier position, and
// with 4 KiB pages nearly every such touch misses the address cache. Where
// the system refuses the mapping, the array comes from operator new[]
// instead, with the same contents and results.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_PAGE_MEMORY_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_PAGE_MEMORY_H_

#include <cstddef>
#include <memory>

namespace heatclust {

// Where mappings come from. Every mapping passes through these two calls,
// so a test can make them fail or count them.
struct PageSource {
  void* (*map)(std::size_t bytes);                  // null when refused
  void (*unmap)(void* address, std::size_t bytes);  // any part of a mapping
  std::size_t huge_from;                            // smaller arrays use new[]
};

// mmap and munmap, from 4 MiB on (never on systems without them).
const PageSource& SystemPages();

// An array of doubles that frees its memory on every path out of its owner.
class PageBuffer {
 public:
  // Left uninitialised unless `zeroed`. Throws std::bad_alloc when neither
  // a mapping nor new[] can provide it.
  PageBuffer(std::size_t count, bool zeroed, const PageSource& source);
  ~PageBuffer();
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  double* data() { return data_; }
  const double* data() const { return data_; }
  bool mapped() const { return mapping_ != nullptr; }

 private:
  bool TryMap(std::size_t bytes, const PageSource& source);

  double* data_ = nullptr;
  void* mapping_ = nullptr;  // the aligned mapping, when mapped
  std::size_t mapped_bytes_ = 0;
  void (*unmap_)(void*, std::size_t) = nullptr;
  std::unique_ptr<double[]> heap_;  // when not mapped
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_PAGE_MEMORY_H_
