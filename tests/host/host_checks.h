/* Checks shared by the C host tests: exact comparisons that count failures
 * and print what differed. */
#ifndef HEATCLUST_TESTS_HOST_HOST_CHECKS_H_
#define HEATCLUST_TESTS_HOST_HOST_CHECKS_H_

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

#endif /* HEATCLUST_TESTS_HOST_HOST_CHECKS_H_ */
