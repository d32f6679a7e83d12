// The system calls that reach the real files, in one place with the headers
// they need. Each is named through VELMO_SYSTEM_CALL, so that a test build
// (VELMO_SYSTEM_CALL_SEAM) can route them to functions that fail on request,
// with an error or with EINTR; the product calls the system directly.
#ifndef VELMO_IO_SYSTEM_CALLS_H_
#define VELMO_IO_SYSTEM_CALLS_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

// Text files are read and written as bytes: no CR LF translation.
#ifndef O_BINARY
#define O_BINARY 0
#endif

#ifdef VELMO_SYSTEM_CALL_SEAM
namespace velmo::system_call {
int open(const char* path, int flags, mode_t mode = 0);
ssize_t read(int fd, void* buffer, std::size_t size);
ssize_t write(int fd, const void* bytes, std::size_t size);
int close(int fd);
int rename(const char* from, const char* to);
int unlink(const char* path);
int fchmod(int fd, mode_t mode);
ssize_t readlink(const char* path, char* buffer, std::size_t size);
int fstat(int fd, struct stat* info);
int stat(const char* path, struct stat* info);
int lstat(const char* path, struct stat* info);
int mkstemp(char* name);
int fchown(int fd, uid_t owner, gid_t group);
int utimensat(int directory, const char* path, const struct timespec times[2],
              int flags);
DIR* opendir(const char* path);
}  // namespace velmo::system_call
#define VELMO_SYSTEM_CALL(name) ::velmo::system_call::name
#else
#define VELMO_SYSTEM_CALL(name) ::name
#endif

namespace velmo {

// The message for an open or create that failed with `error`.
const char* MessageForOpenError(int error, bool creating);

// The operating system's words for `error`.
std::string SystemReason(int error);
// "cannot VERB NAME: REASON", the cause of a failed file operation.
std::string SystemCause(const char* verb, const std::string& name, int error);

// Owns an open file descriptor: closes it once, at Close or at the end.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  // Takes `fd`, closing the one held before.
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Closes the descriptor; false when the system reports a failure (for an
  // output, that the bytes may not all have reached the file).
  bool Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return VELMO_SYSTEM_CALL(close)(fd) == 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace velmo

#endif  // VELMO_IO_SYSTEM_CALLS_H_
