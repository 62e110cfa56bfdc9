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
#include <optional>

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

// Memory that outlives one array: the largest request made of it so far,
// kept mapped for the next. A call that needs less reuses the pages the
// system has already supplied instead of having fresh ones zeroed.
class PageRegion {
 public:
  // `count` doubles, uninitialised (whatever the previous user left). A
  // request beyond the capacity releases the old memory before taking the
  // new, so the two are never held at once. Throws std::bad_alloc, leaving
  // the region empty.
  double* Reserve(std::size_t count, const PageSource& source) {
    if (!buffer_.has_value() || capacity_ < count) {
      buffer_.reset();
      capacity_ = 0;
      buffer_.emplace(count, false, source);
      capacity_ = count;
    }
    return buffer_->data();
  }

  std::size_t capacity() const { return capacity_; }

 private:
  std::optional<PageBuffer> buffer_;
  std::size_t capacity_ = 0;
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_PAGE_MEMORY_H_
