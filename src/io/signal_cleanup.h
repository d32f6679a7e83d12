// What a signal that ends the run must undo: the temporary file of the
// output being written and a terminal mode changed for the key wait. The
// handler reaches them from outside any call, so they are the one state of
// the program that lives at namespace scope, in signal_cleanup.cpp.
#ifndef VELMO_IO_SIGNAL_CLEANUP_H_
#define VELMO_IO_SIGNAL_CLEANUP_H_

#include <string>

namespace velmo {

// The temporary file that a signal removes; one at a time.
void RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile();

#ifndef _WIN32
// Saves the terminal mode of standard input, to be restored by a signal
// until ForgetTerminalMode; false when standard input is no terminal.
bool SaveTerminalMode();
// Puts the saved mode back and forgets it.
void RestoreTerminalMode();
#endif

}  // namespace velmo

#endif  // VELMO_IO_SIGNAL_CLEANUP_H_
