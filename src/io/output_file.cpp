#include "io/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/failure.h"
#include "io/file_names.h"
#include "io/output_file_system.h"
#include "io/signal_cleanup.h"
#include "io/system_calls.h"

namespace velmo {

namespace {

// The most bytes of the output's own name that its temporary name copies:
// with the "." before and the ".XXXXXX" behind, the longest name that a
// file system allows (255 bytes) still gives a temporary name that fits.
constexpr std::size_t kMostNameBytesCopied = 255 - 8;

[[noreturn]] void FailToCreate(const std::string& name, int error) {
  throw RunFailure(MessageForOpenError(error, true), name,
                   SystemCause("create", name, error));
}

// Writes all of `bytes` to `fd`, or throws "Disk full" with `name`.
void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const auto put = VELMO_SYSTEM_CALL(write)(
        fd, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int error = put == 0 ? ENOSPC : errno;
      throw RunFailure(kDiskFull, name, SystemCause("write", name, error));
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// True when the file `path`, of `size` bytes when it was looked at, holds
// exactly `bytes`; false also when it cannot be read.
bool HoldsAlready(const std::string& path, off_t size, std::string_view bytes) {
  if (size < 0 || static_cast<std::uint64_t>(size) != bytes.size()) {
    return false;
  }
  FileDescriptor file(
      VELMO_SYSTEM_CALL(open)(path.c_str(), O_RDONLY | O_BINARY));
  if (!file.is_open()) return false;
  char room[4096];
  // One byte more than expected is asked for at the end, to see that the
  // file has not grown since it was looked at.
  while (true) {
    const std::size_t ask = std::min(sizeof room, bytes.size() + 1);
    const auto got =
        VELMO_SYSTEM_CALL(read)(file.get(), room, static_cast<unsigned>(ask));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return bytes.empty();
    const auto n = static_cast<std::size_t>(got);
    if (n > bytes.size() ||
        bytes.compare(0, n, std::string_view(room, n)) != 0) {
      return false;
    }
    bytes.remove_prefix(n);
  }
}

// A device or other file that is no regular file, written in place: there
// is nothing to rename over.
class DirectOutputFile : public OutputFile {
 public:
  DirectOutputFile(int fd, std::string name)
      : fd_(fd), name_(std::move(name)) {}

  void Write(std::string_view bytes) override {
    WriteAll(fd_.get(), bytes, name_);
  }
  void Commit() override {
    if (!fd_.Close()) {
      throw RunFailure(kDiskFull, name_, SystemCause("write", name_, errno));
    }
  }

 private:
  FileDescriptor fd_;
  std::string name_;
};

// A regular file: the bytes go to a temporary file beside `target`, which
// Commit renames over it. From its creation until then the signal cleanup
// knows the temporary file, and the destructor removes it.
class ReplacingOutputFile : public OutputFile {
 public:
  ReplacingOutputFile(std::string target, std::string name)
      : temporary_(TemporaryPattern(target)),
        target_(std::move(target)),
        name_(std::move(name)) {}
  ~ReplacingOutputFile() override {
    if (!created_ || committed_) return;
    fd_.Close();
    (void)VELMO_SYSTEM_CALL(unlink)(temporary_.c_str());
    ForgetTemporaryFile(slot_);
  }
  ReplacingOutputFile(const ReplacingOutputFile&) = delete;
  ReplacingOutputFile& operator=(const ReplacingOutputFile&) = delete;

  // Creates the temporary file, or throws as an open would. Nothing here
  // allocates once the file exists: it is owned and known at once, and no
  // signal is taken between its creation and its registration.
  void Create(const struct stat* replaced) {
    {
      const SignalsHeld held;
      const int fd = CreateUniqueFile(temporary_);
      if (fd < 0) FailToCreate(name_, errno);
      fd_.Reset(fd);
      created_ = true;
      slot_ = RegisterTemporaryFile(temporary_, fd);
    }
    TakePermissions(fd_.get(), replaced);
    if (replaced != nullptr) replaced_size_ = replaced->st_size;
  }

  void Write(std::string_view bytes) override {
    WriteAll(fd_.get(), bytes, name_);
  }

  void Commit() override {
    if (!fd_.Close()) {
      throw RunFailure(kDiskFull, name_, SystemCause("write", name_, errno));
    }
    if (!RenameOver(temporary_, target_)) {
      throw RunFailure(kAccessError, name_,
                       SystemCause("put the output under", name_, errno));
    }
    committed_ = true;
    ForgetTemporaryFile(slot_);
  }

  // A file that already holds `whole` is kept, its time set as a write
  // would set it: renaming over a file makes some file systems write the
  // new file's bytes out at once, which costs more than the run itself
  // for a small source.
  void CommitWhole(std::string_view whole) override {
    if (HoldsAlready(target_, replaced_size_, whole) &&
        SetTimesToNow(target_)) {
      fd_.Close();
      (void)VELMO_SYSTEM_CALL(unlink)(temporary_.c_str());
      committed_ = true;
      ForgetTemporaryFile(slot_);
      return;
    }
    OutputFile::CommitWhole(whole);
  }

 private:
  // ".NAME.XXXXXX" in the directory of `target`.
  static std::string TemporaryPattern(const std::string& target) {
    const std::size_t directory = FileNameStart(target);
    return target.substr(0, directory) + "." +
           target.substr(directory, kMostNameBytesCopied) + ".XXXXXX";
  }

  FileDescriptor fd_;
  std::string temporary_;
  std::string target_;
  std::string name_;
  off_t replaced_size_ = -1;  // of the file replaced, -1 when there is none
  bool created_ = false;
  bool committed_ = false;
  int slot_ = kNoTemporarySlot;  // of the signal cleanup
};

}  // namespace

std::unique_ptr<OutputFile> CreateSystemOutputFile(const std::string& path,
                                                   const std::string& name) {
  const std::string target = FollowLinks(path);
  struct stat existing;
  const bool exists = VELMO_SYSTEM_CALL(stat)(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    throw RunFailure(kAccessError, name, SystemCause("create", name, EISDIR));
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    const int fd =
        VELMO_SYSTEM_CALL(open)(target.c_str(), O_WRONLY | O_TRUNC | O_BINARY);
    if (fd < 0) FailToCreate(name, errno);
    return std::make_unique<DirectOutputFile>(fd, name);
  }
  if (exists) {
    // The file must take writes as it did when it was written in place;
    // opening it changes nothing.
    FileDescriptor check(
        VELMO_SYSTEM_CALL(open)(target.c_str(), O_WRONLY | O_BINARY));
    if (!check.is_open()) {
      FailToCreate(name, errno);
    }
  }
  auto file = std::make_unique<ReplacingOutputFile>(target, name);
  file->Create(exists ? &existing : nullptr);
  return file;
}

}  // namespace velmo
