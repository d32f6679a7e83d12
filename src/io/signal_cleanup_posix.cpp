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
// sigaction, raise and sigprocmask. Every cleaned-up signal stays blocked
// while it runs (the action's mask), so a second one, of the same kind or
// another, waits until the cleanup is done instead of ending the process
// in the middle of it.
extern "C" void CleanUpAndEnd(int signal_number) {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    int fd = -1;
    if (const char* name = TemporaryFileToRemove(slot, fd)) ::unlink(name);
  }
  if (has_saved_mode.load(std::memory_order_acquire)) {
    ::tcsetattr(0, TCSANOW, &saved_mode);
  }
  // Ends the process by the same signal, so that its parent sees it: with
  // the default action back, the signal raised here waits, blocked, until
  // it is let through.
  struct sigaction end {};
  end.sa_handler = SIG_DFL;
  sigemptyset(&end.sa_mask);
  ::sigaction(signal_number, &end, nullptr);
  ::raise(signal_number);
  sigset_t raised;
  sigemptyset(&raised);
  sigaddset(&raised, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &raised, nullptr);
  ::_exit(128 + signal_number);  // not reached: the signal ends the process
}

void CleanUpOn(int signal_number) {
  struct sigaction before {};
  if (::sigaction(signal_number, nullptr, &before) != 0) return;
  if (before.sa_handler == SIG_IGN) return;  // as nohup and the shell asked
  struct sigaction action {};
  action.sa_handler = CleanUpAndEnd;
  // No SA_RESETHAND: the kernel would restore the default action as the
  // signal is taken, before the mask below is in force, and a second
  // signal in that moment would end the process with the temporary file
  // still there. The handler restores it itself, once the cleanup is done.
  action.sa_flags = 0;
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

void EndAsBrokenPipe() {
  struct sigaction end {};
  end.sa_handler = SIG_DFL;
  sigemptyset(&end.sa_mask);
  ::sigaction(SIGPIPE, &end, nullptr);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  ::raise(SIGPIPE);
}

SignalsHeld::SignalsHeld() noexcept {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : kCleanedUpSignals) {
    sigaddset(&held, signal_number);
  }
  ::sigprocmask(SIG_BLOCK, &held, &before_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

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
