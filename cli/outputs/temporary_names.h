// SPDX-License-Identifier: MIT
// Named temporary files that SIGINT, SIGTERM and SIGHUP must not leave
// behind. Outputs are written to unnamed files where the system can (they
// vanish with the process on any signal); a name exists only for the
// moment between linking a finished file and renaming it into place, or
// throughout the writing where unnamed files are not available.
#ifndef HEATCLUST_CLI_OUTPUTS_TEMPORARY_NAMES_H_
#define HEATCLUST_CLI_OUTPUTS_TEMPORARY_NAMES_H_

#include <signal.h>

#include <string>

namespace heatclust::cli {

// Records `path` for removal if one of those signals ends the process
// (installing the handlers on first use); returns a slot for Forget.
// Throws std::runtime_error when too many are recorded at once.
int RememberTemporary(const std::string& path);

// `path` no longer needs removing (renamed into place, or removed).
void ForgetTemporary(int slot);

// While alive, those signals wait, so that a sequence of renames is not
// cut short half done; a pending signal arrives when it ends.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_OUTPUTS_TEMPORARY_NAMES_H_
