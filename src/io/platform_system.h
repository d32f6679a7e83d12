// What the real files and console ask of the system they run on, one
// implementation for POSIX systems and one for Windows: the identity of a
// file, whether a standard stream is a terminal, and one key read with no
// echo.
#ifndef VELMO_IO_PLATFORM_SYSTEM_H_
#define VELMO_IO_PLATFORM_SYSTEM_H_

#include <string>

namespace velmo {

// Whether the two names reach one file on disk; false when either cannot be
// reached.
bool SameFileOnDisk(const std::string& a, const std::string& b);

// The working directory, or "." when the system cannot say.
std::string WorkingDirectory();

// Whether the descriptor (0, 1 or 2) is a terminal.
bool IsTerminal(int fd);

// Waits for one key on the console, its echo off, after dropping what was
// typed ahead.
void WaitForKeyPress();

}  // namespace velmo

#endif  // VELMO_IO_PLATFORM_SYSTEM_H_
