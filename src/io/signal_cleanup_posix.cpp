// The signal cleanup on POSIX systems: sigaction handlers, and the terminal
// mode of the key wait.
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "io/signal_cleanup.h"

namespace velmo {
namespace {

// Read by the handler once the flag says the mode is saved.
termios saved_mode;
std::atomic<bool> has_saved_mode{false};

constexpr int kCleanedUpSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Does only what is safe in a handler: atomic loads, unlink, tcsetattr,
// sigaction and raise.
extern "C" void CleanUpAndEnd(int signal_number) {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    int fd = -1;
    if (const char* name = TemporaryFileToRemove(slot, fd)) ::unlink(name);
  }
  if (has_saved_mode.load(std::memory_order_acquire)) {
    ::tcsetattr(0, TCSANOW, &saved_mode);
  }
  // Ends the process by the same signal, so that its parent sees it: the
  // action is the default again (SA_RESETHAND), and the signal raised here
  // arrives as the handler returns.
  ::raise(signal_number);
}

void CleanUpOn(int signal_number) {
  struct sigaction before {};
  if (::sigaction(signal_number, nullptr, &before) != 0) return;
  if (before.sa_handler == SIG_IGN) return;  // as nohup and the shell asked
  struct sigaction action {};
  action.sa_handler = CleanUpAndEnd;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  // One cleanup at a time: the other signals wait until it ends.
  sigemptyset(&action.sa_mask);
  for (const int other : kCleanedUpSignals) sigaddset(&action.sa_mask, other);
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallSignalCleanup() {
  for (const int signal_number : kCleanedUpSignals) CleanUpOn(signal_number);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

bool SaveTerminalMode() {
  if (::tcgetattr(0, &saved_mode) != 0) return false;
  has_saved_mode.store(true, std::memory_order_release);
  return true;
}

void RestoreTerminalMode() {
  if (!has_saved_mode.load(std::memory_order_acquire)) return;
  ::tcsetattr(0, TCSANOW, &saved_mode);
  has_saved_mode.store(false, std::memory_order_release);
}

}  // namespace velmo
