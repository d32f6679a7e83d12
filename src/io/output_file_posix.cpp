// The output file's system calls on POSIX systems.
#include <cerrno>
#include <cstdlib>

#include "io/file_names.h"
#include "io/output_file_system.h"
#include "io/system_calls.h"

namespace velmo {
namespace {

// The target of the link `path`, however long; false when it cannot be read.
bool ReadLink(const std::string& path, std::string& target) {
  // The size that lstat reports is not to be trusted (it is 0 for some
  // links of the system): grow the room until the result no longer fills it.
  for (std::size_t room = 256;; room *= 2) {
    target.resize(room);
    const auto length =
        VELMO_SYSTEM_CALL(readlink)(path.c_str(), target.data(), room);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < room) {
      target.resize(static_cast<std::size_t>(length));
      return true;
    }
  }
}

// The mode a new file gets: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (VELMO_SYSTEM_CALL(lstat)(path.c_str(), &info) != 0 ||
        !S_ISLNK(info.st_mode)) {
      break;
    }
    std::string target;
    if (!ReadLink(path, target)) break;
    // A relative link is read from the link's own directory.
    const bool relative = target.empty() || !IsPathSeparator(target[0]);
    path = relative ? path.substr(0, FileNameStart(path)) + target : target;
  }
  return path;
}

int CreateUniqueFile(std::string& name) {
  return VELMO_SYSTEM_CALL(mkstemp)(name.data());
}

bool RenameOver(const std::string& from, const std::string& to) {
  return VELMO_SYSTEM_CALL(rename)(from.c_str(), to.c_str()) == 0;
}

void TakePermissions(int fd, const struct stat* replaced) {
  // A failure leaves the temporary file's own mode (0600): the bytes are
  // right all the same, so the run goes on.
  if (replaced == nullptr) {
    (void)VELMO_SYSTEM_CALL(fchmod)(fd, NewFileMode());
    return;
  }
  (void)VELMO_SYSTEM_CALL(fchmod)(fd, replaced->st_mode & 07777);
  if (replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid()) {
    (void)!VELMO_SYSTEM_CALL(fchown)(fd, replaced->st_uid, replaced->st_gid);
  }
}

bool SetTimesToNow(const std::string& path) {
  return VELMO_SYSTEM_CALL(utimensat)(AT_FDCWD, path.c_str(), nullptr, 0) == 0;
}

}  // namespace velmo
