// The real files and console, through the POSIX calls that both Unix and
// the Windows C runtime offer, with Windows branches where they differ.
#include "io/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <conio.h>
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

#include "base/failure.h"
#include "io/file_names.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace velmo {
namespace {

// The message for a failed open. A missing name is "File not found" when
// reading (the settings file has no directory part, and the source's every
// open failure is reported as "Input file not found" anyway) and "Path not
// found" when creating, where only a directory can be missing.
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

class SystemInputFile : public InputFile {
 public:
  SystemInputFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~SystemInputFile() override { ::close(fd_); }
  SystemInputFile(const SystemInputFile&) = delete;
  SystemInputFile& operator=(const SystemInputFile&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const auto got = ::read(fd_, buffer, static_cast<unsigned>(size));
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw RunFailure(kAccessError, name_);
    }
  }

 private:
  int fd_;
  std::string name_;
};

class SystemOutputFile : public OutputFile {
 public:
  SystemOutputFile(int fd, std::string name)
      : fd_(fd), name_(std::move(name)) {}
  ~SystemOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  SystemOutputFile(const SystemOutputFile&) = delete;
  SystemOutputFile& operator=(const SystemOutputFile&) = delete;

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const auto put =
          ::write(fd_, bytes.data(), static_cast<unsigned>(bytes.size()));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) throw RunFailure(kDiskFull, name_);
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

  void Close() override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw RunFailure(kDiskFull, name_);
  }

 private:
  int fd_;
  std::string name_;
};

class SystemFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override {
    if (name.empty()) throw RunFailure(kBadFileNameOrNumber, name);
    const std::string path = ResolveName(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_BINARY);
    if (fd < 0) {
      throw RunFailure(MessageForOpenError(errno, false), name);
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
      ::close(fd);
      throw RunFailure(kAccessError, name);
    }
    return std::make_unique<SystemInputFile>(fd, name);
  }

  std::unique_ptr<OutputFile> CreateForWriting(
      const std::string& name) override {
    if (name.empty()) throw RunFailure(kBadFileNameOrNumber, name);
    const std::string path = ResolveName(name);
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
    if (fd < 0) throw RunFailure(MessageForOpenError(errno, true), name);
    return std::make_unique<SystemOutputFile>(fd, name);
  }

  bool IsSameFile(const std::string& a, const std::string& b) override {
    return SameFileOnDisk(ResolveName(a), ResolveName(b));
  }

 private:
  static bool SameFileOnDisk(const std::string& a, const std::string& b);
};

#ifdef _WIN32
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

bool SystemFileSystem::SameFileOnDisk(const std::string& a,
                                      const std::string& b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  if (!FileIdentity(a, x) || !FileIdentity(b, y)) return false;
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}
#else
bool SystemFileSystem::SameFileOnDisk(const std::string& a,
                                      const std::string& b) {
  struct stat x, y;
  if (::stat(a.c_str(), &x) != 0 || ::stat(b.c_str(), &y) != 0) return false;
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}
#endif

class SystemConsole : public Console {
 public:
  void Write(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  void WriteError(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }

  bool ReadAnswerLine(std::string& answer) override {
    answer.clear();
    int c = std::getchar();
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getchar()) {
      answer.push_back(static_cast<char>(c));
    }
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return true;
  }

  bool IsInteractive() override {
#ifdef _WIN32
    return _isatty(0) && _isatty(1);
#else
    return ::isatty(0) && ::isatty(1);
#endif
  }

  void WaitForKey() override {
#ifdef _WIN32
    while (_kbhit()) _getch();
    _getch();
#else
    termios saved;
    if (::tcgetattr(0, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &raw);
    ::tcflush(0, TCIFLUSH);
    char key;
    (void)!::read(0, &key, 1);
    ::tcsetattr(0, TCSANOW, &saved);
#endif
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem() {
  return std::make_unique<SystemFileSystem>();
}

std::unique_ptr<Console> MakeSystemConsole() {
  return std::make_unique<SystemConsole>();
}

}  // namespace velmo
