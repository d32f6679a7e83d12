#include "io/signal_cleanup.h"

#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

#include "io/platform.h"

namespace velmo {
namespace {

// Read by the signal handler, which may do only what is safe there: plain
// loads of these, unlink, tcsetattr, signal and raise.
constexpr int kTemporarySlots = 2;
char temporary_files[kTemporarySlots][4096];
volatile std::sig_atomic_t has_temporary_file[kTemporarySlots] = {};
#ifndef _WIN32
termios saved_mode;
volatile std::sig_atomic_t has_saved_mode = 0;
#endif

extern "C" void CleanUpAndEnd(int signal_number) {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (!has_temporary_file[slot]) continue;
#ifdef _WIN32
    _unlink(temporary_files[slot]);
#else
    ::unlink(temporary_files[slot]);
#endif
  }
#ifndef _WIN32
  if (has_saved_mode) ::tcsetattr(0, TCSANOW, &saved_mode);
#endif
  // Ends the process by the same signal, so that its parent sees it.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void CleanUpOn(int signal_number) {
  if (std::signal(signal_number, CleanUpAndEnd) == SIG_IGN) {
    std::signal(signal_number, SIG_IGN);  // as nohup and the shell asked
  }
}

}  // namespace

int RegisterTemporaryFile(const std::string& path) {
  // A path this long cannot be one.
  if (path.size() >= sizeof temporary_files[0]) return kNoTemporarySlot;
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (has_temporary_file[slot]) continue;
    std::memcpy(temporary_files[slot], path.c_str(), path.size() + 1);
    has_temporary_file[slot] = 1;
    return slot;
  }
  return kNoTemporarySlot;
}

void ForgetTemporaryFile(int slot) {
  if (slot >= 0 && slot < kTemporarySlots) has_temporary_file[slot] = 0;
}

#ifndef _WIN32
bool SaveTerminalMode() {
  if (::tcgetattr(0, &saved_mode) != 0) return false;
  has_saved_mode = 1;
  return true;
}

void RestoreTerminalMode() {
  if (!has_saved_mode) return;
  ::tcsetattr(0, TCSANOW, &saved_mode);
  has_saved_mode = 0;
}
#endif

void InstallSignalCleanup() {
  CleanUpOn(SIGINT);
  CleanUpOn(SIGTERM);
#ifndef _WIN32
  CleanUpOn(SIGHUP);
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace velmo
