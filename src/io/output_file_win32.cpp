// The output file's system calls on Windows.
#include <sys/utime.h>
#include <windows.h>

#include <cerrno>

#include "io/output_file_system.h"
#include "io/system_calls.h"

namespace velmo {

// Links are not followed here: the name is replaced as it stands.
std::string FollowLinks(std::string path) { return path; }

int CreateUniqueFile(std::string& name) {
  const std::string pattern = name;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name.replace(0, name.size(), pattern);  // same length: no new memory
    if (_mktemp_s(name.data(), name.size() + 1) != 0) return -1;
    const int fd =
        ::_open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// The C runtime's permission bits mean little on Windows: the new file
// keeps the ones it was created with.
void TakePermissions(int, const struct stat*) {}

bool SetTimesToNow(const std::string& path) {
  return ::_utime(path.c_str(), nullptr) == 0;
}

}  // namespace velmo
