// The real files and console, through the POSIX calls that both Unix and
// the Windows C runtime offer; where the two differ, platform_system.h.
#include "io/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/failure.h"
#include "io/file_names.h"
#include "io/output_file.h"
#include "io/platform_system.h"
#include "io/system_calls.h"

namespace velmo {
namespace {

// A name with a NUL byte names no file: the system would see it cut there.
bool HoldsNul(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

constexpr const char* kEmptyNameCause = "a file name is empty";

// The name is shown only up to its NUL: for "read" and a name of "ab", NUL, "cd" the text starts
// "cannot read ab...".
std::string NulNameCause(const char* verb, const std::string& name) {
  return std::string("cannot ") + verb + " " + name.substr(0, name.find('\0')) +
         "...: a file name cannot hold a NUL byte";
}

class SystemInputFile : public InputFile {
 public:
  SystemInputFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  // Both a failed fstat and anything but a regular file give -1, since st_size tells nothing
  // useful about a pipe.
  std::int64_t Size() override {
    struct stat info;
    if (VELMO_SYSTEM_CALL(fstat)(fd_.get(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
      return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    // A signal can interrupt read before any byte has come; that is no failure, so the call is
    // made again. Any other error throws, which leaves 0 to mean the end of the data.
    for (;;) {
      const auto got = VELMO_SYSTEM_CALL(read)(fd_.get(), buffer,
                                               static_cast<unsigned>(size));
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) {
        throw RunFailure(kAccessError, name_,
                         SystemCause("read", name_, errno));
      }
    }
  }

 private:
  FileDescriptor fd_;
  std::string name_;
};

// Each method turns away names with a NUL byte before a system call sees them: c_str() would end
// at the NUL, and a different, shorter name would be used. Opening and creating throw; the queries
// answer as for a name that does not exist.
class SystemFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override {
    if (name.empty()) {
      throw RunFailure(kBadFileNameOrNumber, name, kEmptyNameCause);
    }
    if (HoldsNul(name)) {
      throw RunFailure(kFileNotFound, name, NulNameCause("read", name));
    }
    const int fd = VELMO_SYSTEM_CALL(open)(name.c_str(), O_RDONLY | O_BINARY);
    if (fd < 0) {
      // Saved at once, because the calls that build the failure may change errno.
      const int error = errno;
      throw RunFailure(MessageForOpenError(error, false), name,
                       SystemCause("read", name, error));
    }
    // POSIX systems let a directory be opened read-only and fail only at the first read. Checking
    // here reports it as the file is opened, with EISDIR as the cause.
    struct stat info;
    int error = 0;
    if (VELMO_SYSTEM_CALL(fstat)(fd, &info) != 0) {
      error = errno;
    } else if (S_ISDIR(info.st_mode)) {
      error = EISDIR;
    }
    if (error != 0) {
      // No object owns the descriptor yet, so it must be closed by hand before the throw. `error`
      // already holds the cause, which close cannot overwrite.
      VELMO_SYSTEM_CALL(close)(fd);
      throw RunFailure(kAccessError, name, SystemCause("read", name, error));
    }
    return std::make_unique<SystemInputFile>(fd, name);
  }

  std::unique_ptr<OutputFile> CreateForWriting(
      const std::string& name) override {
    if (name.empty()) {
      throw RunFailure(kBadFileNameOrNumber, name, kEmptyNameCause);
    }
    if (HoldsNul(name)) {
      throw RunFailure(kBadFileName, name, NulNameCause("create", name));
    }
    return CreateSystemOutputFile(name, name);
  }

  bool IsSameFile(const std::string& a, const std::string& b) override {
    if (HoldsNul(a) || HoldsNul(b)) return false;
    return SameFileOnDisk(a, b);
  }

  bool Exists(const std::string& name) override {
    return !HoldsNul(name) && SystemExists(name);
  }

  std::vector<std::string> EntriesIgnoringCase(
      const std::string& directory, std::string_view file_name) override {
    if (HoldsNul(directory) || file_name.find('\0') != file_name.npos) {
      return {};
    }
    return SystemEntriesIgnoringCase(directory, file_name);
  }

  std::string StoredName(const std::string& name) override {
    return HoldsNul(name) ? name : SystemStoredName(name);
  }

  std::string CurrentDirectory() override { return WorkingDirectory(); }
};

// Writes `text` to a standard stream at once, or throws with the stream's
// name as the place.
void WriteToStream(std::FILE* stream, std::string_view text,
                   const char* stream_name) {
  // Cleared so that a value left by an earlier call is not reported as the cause of this failure.
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // fflush comes first in the condition so that it runs even after a short fwrite. Without it the
  // text could stay in the stream's buffer and a full disk would show only later.
  if (std::fflush(stream) == 0 && written) return;
  // Taken before clearerr, which resets the stream's error mark so that this failure does not
  // cling to later writes.
  const int error = errno;
  std::clearerr(stream);
#ifdef EPIPE
  // EPIPE means the reader of the pipe has gone. It is seen only where SIGPIPE does not end the
  // program first. On standard error it is an ordinary failure.
  if (error == EPIPE && stream == stdout) throw StandardOutputGone();
#endif
  throw RunFailure(error == ENOSPC ? kDiskFull : kAccessError, stream_name,
                   std::string("cannot write to ") + stream_name + ": " +
                       SystemReason(error));
}

class SystemConsole : public Console {
 public:
  explicit SystemConsole(bool output_closed) : output_closed_(output_closed) {}

  void Write(std::string_view text) override {
    WriteToStream(stdout, text, "standard output");
  }
  void WriteError(std::string_view text) override {
    WriteToStream(stderr, text, "standard error");
  }

  // False only when the input ends before any character. An empty line gives true and an empty
  // answer, and a last line with no line end still counts.
  bool ReadAnswerLine(std::string& answer) override {
    answer.clear();
    // An int, not a char, so that EOF stays distinct from the byte 0xFF.
    int c = std::getchar();
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getchar()) {
      answer.push_back(static_cast<char>(c));
    }
    // Input with CR LF ends leaves the CR behind: "y", CR, LF gives "y". Only one CR is dropped.
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return true;
  }

  bool IsInteractive() override { return IsTerminal(0) && IsTerminal(1); }

  bool ErrorIsTerminal() override { return IsTerminal(2); }

  std::string Environment(const char* name) override {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
  }

  bool StandardOutputIsTerminal() override { return IsTerminal(1); }

  bool StandardOutputIsClosed() override { return output_closed_; }

  void WaitForKey() override { WaitForKeyPress(); }

 private:
  bool output_closed_;
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem() {
  return std::make_unique<SystemFileSystem>();
}

std::unique_ptr<Console> MakeSystemConsole(bool output_closed) {
  return std::make_unique<SystemConsole>(output_closed);
}

// One Read may give less than was asked, as a pipe does, so a single short read does not mean the
// end. Asked for 10 bytes of 7, the reads may give 4, 3 and 0, and the result is 7; a result below
// `size` therefore means the data ended.
std::size_t ReadFully(InputFile& file, char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const std::size_t n = file.Read(buffer + got, size - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

}  // namespace velmo
