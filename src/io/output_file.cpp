#include "io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "base/failure.h"
#include "io/file_names.h"
#include "io/signal_cleanup.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace velmo {

// A missing name is "File not found" when reading (the settings file has
// no directory part, and every failure to open the source is reported as
// "Input file not found" anyway) and "Path not found" when creating, where
// only a directory can be missing.
const char* MessageForOpenError(int error, bool creating) {
  switch (error) {
    case ENOENT:
      return creating ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
#ifdef EILSEQ
    case EILSEQ:
#endif
      return kBadFileName;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOSPC:
      return kDiskFull;
    default:
      return kAccessError;
  }
}

namespace {

// Writes all of `bytes` to `fd`, or throws "Disk full" with `name`.
void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const auto put =
        ::write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw RunFailure(kDiskFull, name);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// A device or other file that is no regular file, written in place: there
// is nothing to rename over.
class DirectOutputFile : public OutputFile {
 public:
  DirectOutputFile(int fd, std::string name)
      : fd_(fd), name_(std::move(name)) {}
  ~DirectOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectOutputFile(const DirectOutputFile&) = delete;
  DirectOutputFile& operator=(const DirectOutputFile&) = delete;

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, name_); }
  void Commit() override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw RunFailure(kDiskFull, name_);
  }

 private:
  int fd_;
  std::string name_;
};

// A regular file: the bytes go to `temporary`, which Commit renames over
// `target`. Until then the signal cleanup knows the temporary file.
class ReplacingOutputFile : public OutputFile {
 public:
  ReplacingOutputFile(int fd, std::string temporary, std::string target,
                      std::string name)
      : fd_(fd),
        slot_(RegisterTemporaryFile(temporary)),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        name_(std::move(name)) {}
  ~ReplacingOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) {
      ::unlink(temporary_.c_str());
      ForgetTemporaryFile(slot_);
    }
  }
  ReplacingOutputFile(const ReplacingOutputFile&) = delete;
  ReplacingOutputFile& operator=(const ReplacingOutputFile&) = delete;

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, name_); }

  void Commit() override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw RunFailure(kDiskFull, name_);
    if (!Rename(temporary_, target_)) throw RunFailure(kAccessError, name_);
    committed_ = true;
    ForgetTemporaryFile(slot_);
  }

 private:
  static bool Rename(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) !=
           0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
  }

  int fd_;
  int slot_;  // of the signal cleanup
  std::string temporary_;
  std::string target_;
  std::string name_;
  bool committed_ = false;
};

// The file that `path` finally names: symbolic links are followed, also to
// a target that does not exist yet.
std::string FollowLinks(std::string path) {
#ifndef _WIN32
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::string target(static_cast<std::size_t>(info.st_size) + 256, '\0');
    const auto length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) break;
    target.resize(static_cast<std::size_t>(length));
    // A relative link is read from the link's own directory.
    const bool relative = target.empty() || !IsPathSeparator(target[0]);
    path = relative ? path.substr(0, FileNameStart(path)) + target : target;
  }
#endif
  return path;
}

// Opens a new file beside `target` with a name no other run can have;
// `temporary` receives it.
int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
  const std::size_t directory = FileNameStart(target);
  temporary =
      target.substr(0, directory) + "." + target.substr(directory) + ".XXXXXX";
#ifdef _WIN32
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary;
    if (_mktemp_s(name.data(), name.size() + 1) != 0) return -1;
    const int fd =
        ::_open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) {
      temporary = name;
      return fd;
    }
  }
  return -1;
#else
  return ::mkstemp(temporary.data());
#endif
}

#ifndef _WIN32
// The mode a new file gets: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}
#endif

}  // namespace

std::unique_ptr<OutputFile> CreateSystemOutputFile(const std::string& path,
                                                   const std::string& name) {
  const std::string target = FollowLinks(path);
  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) throw RunFailure(kAccessError, name);
  if (exists && !S_ISREG(existing.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_BINARY);
    if (fd < 0) throw RunFailure(MessageForOpenError(errno, true), name);
    return std::make_unique<DirectOutputFile>(fd, name);
  }
  if (exists) {
    // The file must take writes as it did when it was written in place;
    // opening it changes nothing.
    const int fd = ::open(target.c_str(), O_WRONLY | O_BINARY);
    if (fd < 0) throw RunFailure(MessageForOpenError(errno, true), name);
    ::close(fd);
  }
  std::string temporary;
  const int fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0) throw RunFailure(MessageForOpenError(errno, true), name);
  auto file =
      std::make_unique<ReplacingOutputFile>(fd, temporary, target, name);
#ifndef _WIN32
  // The replaced file's permission bits and, where this user may give them,
  // its owner; a new file the usual mode.
  if (exists) {
    ::fchmod(fd, existing.st_mode & 07777);
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      (void)!::fchown(fd, existing.st_uid, existing.st_gid);
    }
  } else {
    ::fchmod(fd, NewFileMode());
  }
#endif
  return file;
}

}  // namespace velmo
