// The POSIX side of the real files and console.
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "io/platform_system.h"
#include "io/signal_cleanup.h"
#include "io/system_calls.h"

namespace velmo {

bool SameFileOnDisk(const std::string& a, const std::string& b) {
  struct stat x, y;
  if (VELMO_SYSTEM_CALL(stat)(a.c_str(), &x) != 0 ||
      VELMO_SYSTEM_CALL(stat)(b.c_str(), &y) != 0) {
    return false;
  }
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

std::string WorkingDirectory() {
  std::string path(4096, '\0');
  if (::getcwd(path.data(), path.size()) == nullptr) return ".";
  path.resize(std::char_traits<char>::length(path.c_str()));
  return path;
}

bool IsTerminal(int fd) { return ::isatty(fd) != 0; }

void WaitForKeyPress() {
  // A signal during the wait finds the saved mode and restores it.
  if (!SaveTerminalMode()) return;
  termios raw;
  ::tcgetattr(0, &raw);
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(0, TCSANOW, &raw);
  ::tcflush(0, TCIFLUSH);
  char key;
  (void)!::read(0, &key, 1);
  RestoreTerminalMode();
}

}  // namespace velmo
