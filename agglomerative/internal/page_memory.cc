// SPDX-License-Identifier: MIT
#include "agglomerative/internal/page_memory.h"

#include <cstdint>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace heatclust {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = std::size_t{4} << 20;

// The system's page size, which every munmap boundary must respect.
std::size_t PageSize() {
#if defined(__linux__)
  const long size = sysconf(_SC_PAGESIZE);
  if (size > 0 && static_cast<std::size_t>(size) <= kHugePage)
    return static_cast<std::size_t>(size);
#endif
  return kHugePage;
}

#if defined(__linux__)
void* SystemMap(std::size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}
void SystemUnmap(void* address, std::size_t bytes) { munmap(address, bytes); }
#else
void* SystemMap(std::size_t) { return nullptr; }
void SystemUnmap(void*, std::size_t) {}
#endif

}  // namespace

const PageSource& SystemPages() {
  static constexpr PageSource kSystem{&SystemMap, &SystemUnmap, kHugeFrom};
  return kSystem;
}

PageBuffer::PageBuffer(std::size_t count, bool zeroed, const PageSource& source) {
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(double) - 2 * kHugePage) {
    throw std::bad_alloc();
  }
  const std::size_t bytes = count * sizeof(double);
  if (bytes > 0 && bytes >= source.huge_from && TryMap(bytes, source)) return;
  heap_.reset(zeroed ? new double[count == 0 ? 1 : count]() : new double[count == 0 ? 1 : count]);
  data_ = heap_.get();
}

// Maps one huge page more than needed and returns the ends that lie off the
// 2 MiB grid, so the array starts on a huge-page boundary. Only the whole
// huge pages are advised: a last, partly used one would count in full
// against the working memory. A fresh anonymous mapping reads as zeros,
// zeroed or not.
bool PageBuffer::TryMap(std::size_t bytes, const PageSource& source) {
  const std::size_t page = PageSize();
  const std::size_t length = (bytes + page - 1) / page * page;
  const std::size_t span = length + kHugePage;
  void* raw = source.map(span);
  if (raw == nullptr) return false;
  // Offsets from the mapping's start, so that the aligned address is
  // derived from the mapping itself.
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(raw) % kHugePage;
  const std::size_t head = misalignment == 0 ? 0 : kHugePage - misalignment;
  const std::size_t tail = span - head - length;
  char* aligned = static_cast<char*>(raw) + head;
  if (head > 0) source.unmap(raw, head);
  if (tail > 0) source.unmap(aligned + length, tail);
  mapping_ = aligned;
  mapped_bytes_ = length;
  unmap_ = source.unmap;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Advice only: a refusal changes nothing.
  if (length >= kHugePage) madvise(mapping_, length / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
  data_ = static_cast<double*>(mapping_);
  return true;
}

PageBuffer::~PageBuffer() {
  if (mapping_ != nullptr) unmap_(mapping_, mapped_bytes_);
}

}  // namespace heatclust
