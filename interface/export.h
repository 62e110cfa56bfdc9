// SPDX-License-Identifier: MIT
// Marks the declarations that the shared library exports. The library is
// compiled with hidden visibility, so anything not marked stays internal.
// interface/README.md says which namespaces are exported.
#ifndef HEATCLUST_INTERFACE_EXPORT_H_
#define HEATCLUST_INTERFACE_EXPORT_H_

#if defined(__GNUC__) || defined(__clang__)
#define HEATCLUST_API __attribute__((visibility("default")))
#else
#define HEATCLUST_API
#endif

#endif  // HEATCLUST_INTERFACE_EXPORT_H_
