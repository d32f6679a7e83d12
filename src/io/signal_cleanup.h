// What a signal that ends the run must undo: the temporary files of the
// output and the listing being written and a terminal mode changed for the key
// wait. The handler reaches them from outside any call, so they are the one
// state of the program that lives at namespace scope, in signal_cleanup.cpp.
#ifndef VELMO_IO_SIGNAL_CLEANUP_H_
#define VELMO_IO_SIGNAL_CLEANUP_H_

#include <string>

namespace velmo {

// The temporary files that a signal removes: the output's and the
// listing's, each in a slot of its own. Register gives the slot to forget;
// kNoTemporarySlot when none is free or the path is too long.
inline constexpr int kNoTemporarySlot = -1;
int RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile(int slot);

#ifndef _WIN32
// Saves the terminal mode of standard input, to be restored by a signal
// until ForgetTerminalMode; false when standard input is no terminal.
bool SaveTerminalMode();
// Puts the saved mode back and forgets it.
void RestoreTerminalMode();
#endif

}  // namespace velmo

#endif  // VELMO_IO_SIGNAL_CLEANUP_H_
