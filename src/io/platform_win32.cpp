// The Windows side of the real files and console.
#include <conio.h>
#include <direct.h>
#include <io.h>
#include <windows.h>

#include "io/platform_system.h"

namespace velmo {
namespace {

// The C runtime reports no inode numbers on Windows; ask the system for the
// volume and file index instead.
bool FileIdentity(const std::string& name, BY_HANDLE_FILE_INFORMATION& id) {
  HANDLE h = CreateFileA(
      name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, &id) != 0;
  CloseHandle(h);
  return ok;
}

}  // namespace

bool SameFileOnDisk(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  if (!FileIdentity(a, x) || !FileIdentity(b, y)) return false;
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

std::string WorkingDirectory() {
  std::string path(4096, '\0');
  if (::_getcwd(path.data(), static_cast<int>(path.size())) == nullptr) {
    return ".";
  }
  path.resize(std::char_traits<char>::length(path.c_str()));
  return path;
}

bool IsTerminal(int fd) { return _isatty(fd) != 0; }

void WaitForKeyPress() {
  while (_kbhit()) _getch();
  _getch();
}

}  // namespace velmo
