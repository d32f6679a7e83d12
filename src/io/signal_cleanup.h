// What a signal that ends the run must undo: the temporary file of the
// output being written and a terminal mode changed for the key wait. The
// handler reaches them from outside any call, so they are the one state of
// the program that lives at namespace scope, in signal_cleanup.cpp and the
// handler's file for the system (signal_cleanup_posix.cpp or _win32.cpp).
#ifndef VELMO_IO_SIGNAL_CLEANUP_H_
#define VELMO_IO_SIGNAL_CLEANUP_H_

#include <string>

namespace velmo {

// Makes SIGINT, SIGTERM and SIGHUP remove the output being written and
// restore the terminal before the process ends by the same signal; a signal
// ignored at the start stays ignored. SIGPIPE is ignored, so that a closed
// standard output is a failed write. Called once, by the entry.
void InstallSignalCleanup();

// The temporary file that a signal removes, open as `fd`; one at a time.
// Nothing here allocates.
void RegisterTemporaryFile(const std::string& path, int fd) noexcept;
void ForgetTemporaryFile() noexcept;

// For the handler: the registered file's name and descriptor, or nullptr
// when none is registered. Safe in a signal handler.
const char* TemporaryFileToRemove(int& fd) noexcept;

#ifndef _WIN32
// Saves the terminal mode of standard input, to be restored by a signal
// until RestoreTerminalMode; false when standard input is no terminal.
bool SaveTerminalMode();
// Puts the saved mode back and forgets it.
void RestoreTerminalMode();
#endif

}  // namespace velmo

#endif  // VELMO_IO_SIGNAL_CLEANUP_H_
