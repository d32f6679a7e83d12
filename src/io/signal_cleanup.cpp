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
char temporary_file[4096];
volatile std::sig_atomic_t has_temporary_file = 0;
#ifndef _WIN32
termios saved_mode;
volatile std::sig_atomic_t has_saved_mode = 0;
#endif

extern "C" void CleanUpAndEnd(int signal_number) {
  if (has_temporary_file) {
#ifdef _WIN32
    _unlink(temporary_file);
#else
    ::unlink(temporary_file);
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

void RegisterTemporaryFile(const std::string& path) {
  has_temporary_file = 0;
  if (path.size() >= sizeof temporary_file) return;  // cannot be one: too long
  std::memcpy(temporary_file, path.c_str(), path.size() + 1);
  has_temporary_file = 1;
}

void ForgetTemporaryFile() { has_temporary_file = 0; }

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
