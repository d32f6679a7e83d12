// The signal cleanup on Windows. The C runtime runs a Ctrl-C handler on a
// thread of its own, while the run may still hold the temporary file open;
// Windows removes no open file, so the handler closes it first.
#include <io.h>

#include <csignal>

#include "io/signal_cleanup.h"

namespace velmo {
namespace {

extern "C" void CleanUpAndEnd(int signal_number) {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    int fd = -1;
    if (const char* name = TemporaryFileToRemove(slot, fd)) {
      if (fd >= 0) _close(fd);
      _unlink(name);
    }
  }
  // Ends the process by the same signal, so that its parent sees it.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void CleanUpOn(int signal_number) {
  if (std::signal(signal_number, CleanUpAndEnd) == SIG_IGN) {
    std::signal(signal_number, SIG_IGN);  // as the caller asked
  }
}

}  // namespace

void EndAsBrokenPipe() {}

SignalsHeld::SignalsHeld() noexcept = default;
SignalsHeld::~SignalsHeld() = default;

void InstallSignalCleanup() {
  CleanUpOn(SIGINT);
  CleanUpOn(SIGTERM);
}

}  // namespace velmo
