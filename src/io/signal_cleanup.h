// What a signal that ends the run must undo: the temporary files of the
// output and the listing being written and a terminal mode changed for the
// key wait. The
// handler reaches them from outside any call, so they are the one state of
// the program that lives at namespace scope, in signal_cleanup.cpp and the
// handler's file for the system (signal_cleanup_posix.cpp or _win32.cpp).
#ifndef VELMO_IO_SIGNAL_CLEANUP_H_
#define VELMO_IO_SIGNAL_CLEANUP_H_

#include <string>

#ifndef _WIN32
#include <csignal>
#endif

namespace velmo {

// Makes SIGINT, SIGTERM and SIGHUP remove the output being written and
// restore the terminal before the process ends by the same signal; a signal
// ignored at the start stays ignored. SIGPIPE is ignored, so that a closed
// standard output is a failed write, which the run ends quietly and the
// entry then ends by SIGPIPE (EndAsBrokenPipe). Called once, by the entry.
void InstallSignalCleanup();

// Ends the process as a broken pipe ends a filter: by SIGPIPE with its
// default action. Called by the entry once the run's files are cleaned
// up. Where there is no SIGPIPE (Windows) it returns.
void EndAsBrokenPipe();

// The temporary files that a signal removes, each open as its `fd`: the
// output's and the listing's, in a slot each. Register gives the slot to
// forget, kNoTemporarySlot when the path is too long; with every slot
// taken it ends the program, as a broken check does. Nothing here
// allocates.
inline constexpr int kTemporarySlots = 2;
inline constexpr int kNoTemporarySlot = -1;
int RegisterTemporaryFile(const std::string& path, int fd) noexcept;
void ForgetTemporaryFile(int slot) noexcept;

// Holds back the cleaned-up signals while it lives, so that a temporary
// file is created and registered with no signal between the two: a signal
// that comes meanwhile is taken once it is let go, and then removes the
// file. Where signals cannot be held (Windows) it does nothing.
class SignalsHeld {
 public:
  SignalsHeld() noexcept;
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t before_;
#endif
};

// For the handler: the name and descriptor of the file registered in
// `slot`, or nullptr when none is. Safe in a signal handler.
const char* TemporaryFileToRemove(int slot, int& fd) noexcept;

#ifndef _WIN32
// Saves the terminal mode of standard input, to be restored by a signal
// until RestoreTerminalMode; false when standard input is no terminal.
bool SaveTerminalMode();
// Puts the saved mode back and forgets it.
void RestoreTerminalMode();
#endif

}  // namespace velmo

#endif  // VELMO_IO_SIGNAL_CLEANUP_H_
