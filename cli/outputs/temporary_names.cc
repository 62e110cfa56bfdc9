// SPDX-License-Identifier: MIT
#include "cli/outputs/temporary_names.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace heatclust::cli {
namespace {

constexpr int kSlots = 32;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may read these at any moment: a slot's name is complete
// before it is marked used, and unmarked before it is reused.
char g_names[kSlots][PATH_MAX];
volatile sig_atomic_t g_used[kSlots];
bool g_handlers_installed = false;

extern "C" void RemoveTemporariesAndDie(int signal_number) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (g_used[slot]) (void)unlink(g_names[slot]);
  }
  // The default action then ends the process with the signal's status.
  (void)std::signal(signal_number, SIG_DFL);
  (void)raise(signal_number);
}

void InstallHandlers() {
  if (g_handlers_installed) return;
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndDie;
  sigemptyset(&action.sa_mask);
  for (const int s : kSignals) sigaddset(&action.sa_mask, s);
  for (const int s : kSignals) {
    struct sigaction previous {};
    // A signal the caller ignores (nohup) stays ignored.
    if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    (void)sigaction(s, &action, nullptr);
  }
  g_handlers_installed = true;
}

sigset_t HeldSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

int RememberTemporary(const std::string& path) {
  InstallHandlers();
  if (path.size() >= PATH_MAX) throw std::runtime_error("cannot write " + path + ": name too long");
  for (int slot = 0; slot < kSlots; ++slot) {
    if (g_used[slot]) continue;
    std::memcpy(g_names[slot], path.c_str(), path.size() + 1);
    g_used[slot] = 1;
    return slot;
  }
  throw std::runtime_error("cannot write " + path + ": too many outputs at once");
}

void ForgetTemporary(int slot) {
  if (slot >= 0 && slot < kSlots) g_used[slot] = 0;
}

SignalsHeld::SignalsHeld() : previous_() {
  const sigset_t set = HeldSignals();
  (void)sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() { (void)sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace heatclust::cli
