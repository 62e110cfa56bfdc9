// SPDX-License-Identifier: MIT
/* Loaded with LD_PRELOAD by the output tests: the first rename whose
 * destination's own name is HEATCLUST_TEST_FAIL_RENAME_TO fails with the
 * error number HEATCLUST_TEST_FAIL_RENAME_ERRNO, as a rename onto another
 * user's file in a sticky folder (EPERM) or onto a bind-mounted file (EBUSY)
 * fails, without needing either. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

int rename(const char* from, const char* to) {
  static int failed = 0;
  int (*real)(const char*, const char*) =
      (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const char* name = getenv("HEATCLUST_TEST_FAIL_RENAME_TO");
  const char* error = getenv("HEATCLUST_TEST_FAIL_RENAME_ERRNO");
  const char* slash = strrchr(to, '/');
  const char* base = slash != NULL ? slash + 1 : to;
  if (!failed && name != NULL && error != NULL && strcmp(base, name) == 0) {
    failed = 1;
    errno = atoi(error);
    return -1;
  }
  return real(from, to);
}
