// SPDX-License-Identifier: MIT
// The boundary between a plain-named entry and its host. C and R hosts
// cannot catch a C++ exception, so none may cross it: an allocation failure
// (std::bad_alloc, or std::length_error for a request no allocator can meet)
// ends the call quietly instead. Each entry documents the state in which it
// leaves its output buffers when that happens.
#ifndef HEATCLUST_INTERFACE_INTERNAL_ENTRY_GUARD_H_
#define HEATCLUST_INTERFACE_INTERNAL_ENTRY_GUARD_H_

#include <utility>

namespace heatclust {

// Whether the call ran to its end; false when it ran out of memory. For
// the entries that return a status.
template <class Body>
bool EntryRan(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    return false;
  }
}

// For the entries that return nothing: the host has no way to hear of it.
template <class Body>
void RunEntry(Body&& body) noexcept {
  static_cast<void>(EntryRan(std::forward<Body>(body)));
}

}  // namespace heatclust

#endif  // HEATCLUST_INTERFACE_INTERNAL_ENTRY_GUARD_H_
