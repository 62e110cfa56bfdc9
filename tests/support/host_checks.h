// SPDX-License-Identifier: MIT
/* Checks shared by the C host tests: exact comparisons that count failures
 * and print what differed. */
#ifndef HEATCLUST_TESTS_SUPPORT_HOST_CHECKS_H_
#define HEATCLUST_TESTS_SUPPORT_HOST_CHECKS_H_

#include <dlfcn.h>
#include <stdio.h>

static int failures = 0;

static inline void expect_int(const char* what, const int* got, const int* want, int count) {
  for (int i = 0; i < count; ++i) {
    if (got[i] != want[i]) {
      printf("FAIL %s[%d]: got %d, want %d\n", what, i, got[i], want[i]);
      ++failures;
    }
  }
}

static inline void expect_real(const char* what, const double* got, const double* want, int count) {
  for (int i = 0; i < count; ++i) {
    if (got[i] != want[i]) {
      printf("FAIL %s[%d]: got %.17g, want %.17g\n", what, i, got[i], want[i]);
      ++failures;
    }
  }
}

/* The library named on the command line, loaded as a plug-in host loads it;
 * NULL (after a message) when the usage is wrong or loading fails. */
static inline void* open_library(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
    return NULL;
  }
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) printf("FAIL dlopen: %s\n", dlerror());
  return lib;
}

/* An entry found by its plain name, or NULL counted as a failure. */
static inline void* find(void* lib, const char* name) {
  void* symbol = dlsym(lib, name);
  if (!symbol) {
    printf("FAIL dlsym %s: %s\n", name, dlerror());
    ++failures;
  }
  return symbol;
}

#endif /* HEATCLUST_TESTS_SUPPORT_HOST_CHECKS_H_ */
