// The real files through failure: this test build routes the system calls
// of the file seam to the functions below, which fail when asked to.
#include "io/output_file.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <sstream>

#include "base/failure.h"
#include "io/platform.h"
#include "io/system_calls.h"

namespace velmo {
namespace {

enum Call {
  kOpen,
  kRead,
  kWrite,
  kClose,
  kRename,
  kUnlink,
  kFchmod,
  kReadlink,
  kFstat,
  kStat,
  kLstat,
  kMkstemp,
  kFchown,
  kOpendir,
  kUtimensat,
  kCallCount
};

// The next call of a kind fails with `error`, after `skipped` calls that
// pass.
struct Fault {
  int error = 0;
  int skipped = 0;
  bool armed = false;
};
std::array<Fault, kCallCount> faults;

void FailNext(Call call, int error, int skipped = 0) {
  faults[call] = Fault{error, skipped, true};
}

// The fault set up for `call` has happened.
bool Triggered(Call call) { return !faults[call].armed; }

bool Fails(Call call) {
  Fault& fault = faults[call];
  if (!fault.armed) return false;
  if (fault.skipped-- > 0) return false;
  fault.armed = false;
  errno = fault.error;
  return true;
}

}  // namespace

namespace system_call {
int open(const char* path, int flags, mode_t mode) {
  return Fails(kOpen) ? -1 : ::open(path, flags, mode);
}
ssize_t read(int fd, void* buffer, std::size_t size) {
  return Fails(kRead) ? -1 : ::read(fd, buffer, size);
}
ssize_t write(int fd, const void* bytes, std::size_t size) {
  return Fails(kWrite) ? -1 : ::write(fd, bytes, size);
}
int close(int fd) {
  if (Fails(kClose)) {
    ::close(fd);  // as Linux does: the descriptor is gone all the same
    errno = faults[kClose].error;
    return -1;
  }
  return ::close(fd);
}
int rename(const char* from, const char* to) {
  return Fails(kRename) ? -1 : ::rename(from, to);
}
int unlink(const char* path) { return Fails(kUnlink) ? -1 : ::unlink(path); }
int fchmod(int fd, mode_t mode) {
  return Fails(kFchmod) ? -1 : ::fchmod(fd, mode);
}
ssize_t readlink(const char* path, char* buffer, std::size_t size) {
  return Fails(kReadlink) ? -1 : ::readlink(path, buffer, size);
}
int fstat(int fd, struct stat* info) {
  if (!Fails(kFstat)) return ::fstat(fd, info);
  // What a failed call leaves is not to be read: here, a directory's mode.
  info->st_mode = S_IFDIR;
  return -1;
}
int stat(const char* path, struct stat* info) {
  return Fails(kStat) ? -1 : ::stat(path, info);
}
int lstat(const char* path, struct stat* info) {
  return Fails(kLstat) ? -1 : ::lstat(path, info);
}
int mkstemp(char* name) { return Fails(kMkstemp) ? -1 : ::mkstemp(name); }
int fchown(int fd, uid_t owner, gid_t group) {
  return Fails(kFchown) ? -1 : ::fchown(fd, owner, group);
}
DIR* opendir(const char* path) {
  return Fails(kOpendir) ? nullptr : ::opendir(path);
}
int utimensat(int directory, const char* path, const struct timespec times[2],
              int flags) {
  return Fails(kUtimensat) ? -1 : ::utimensat(directory, path, times, flags);
}
}  // namespace system_call

namespace {

class OutputFileTest : public testing::Test {
 protected:
  OutputFileTest() {
    faults = {};
    std::string pattern = testing::TempDir() + "velmo_seam_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
    fs_ = MakeSystemFileSystem();
  }
  void SetUp() override { ASSERT_FALSE(directory_.empty()); }
  ~OutputFileTest() override {
    faults = {};
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }

  std::string Path(const std::string& name) const {
    return directory_ + "/" + name;
  }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream file(Path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  // The names in the directory, dot files included.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    DIR* listing = ::opendir(directory_.c_str());
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(listing);
    return names;
  }
  // Writes `bytes` to `name` and commits; the failure's message, or "".
  std::string WriteWhole(const std::string& name, const std::string& bytes,
                         Call failing = kCallCount, int error = 0) {
    try {
      auto file = fs_->CreateForWriting(Path(name));
      if (failing != kCallCount) FailNext(failing, error);
      file->Write(bytes);
      file->Commit();
    } catch (const RunFailure& failure) {
      return failure.message();
    }
    return "";
  }

  std::string directory_;
  std::unique_ptr<FileSystem> fs_;
};

// A failure once the file is started: the target keeps its bytes and no
// temporary file stays beside it.
TEST_F(OutputFileTest, FailureLeavesTargetAndNoTemporaryFile) {
  const struct {
    Call call;
    int error;
    const char* message;
  } rows[] = {
      {kWrite, ENOSPC, kDiskFull},     {kWrite, EIO, kDiskFull},
      {kClose, EIO, kDiskFull},        {kClose, ENOSPC, kDiskFull},
      {kRename, EACCES, kAccessError}, {kRename, EXDEV, kAccessError},
  };
  for (const auto& row : rows) {
    Put("T.VLM", "old");
    EXPECT_EQ(WriteWhole("T.VLM", "new", row.call, row.error), row.message)
        << row.call << " " << row.error;
    EXPECT_EQ(Get("T.VLM"), "old") << row.call;
    EXPECT_EQ(Listing(), std::set<std::string>{"T.VLM"}) << row.call;
  }
}

TEST_F(OutputFileTest, InterruptedWriteGoesOn) {
  EXPECT_EQ(WriteWhole("T.VLM", "new bytes", kWrite, EINTR), "");
  EXPECT_TRUE(Triggered(kWrite));
  EXPECT_EQ(Get("T.VLM"), "new bytes");
  EXPECT_EQ(Listing(), std::set<std::string>{"T.VLM"});
}

TEST_F(OutputFileTest, InterruptedReadGoesOn) {
  Put("S", "source bytes");
  auto file = fs_->OpenForReading(Path("S"));
  FailNext(kRead, EINTR);
  char buffer[64];
  EXPECT_EQ(std::string(buffer, file->Read(buffer, sizeof buffer)),
            "source bytes");
  EXPECT_TRUE(Triggered(kRead));
}

TEST_F(OutputFileTest, FailedReadStopsTheRun) {
  Put("S", "source bytes");
  auto file = fs_->OpenForReading(Path("S"));
  FailNext(kRead, EIO);
  char buffer[64];
  try {
    file->Read(buffer, sizeof buffer);
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), kAccessError);
  }
}

// The temporary file cannot be made: the run stops as an open would, with
// the target as it was.
TEST_F(OutputFileTest, TemporaryFileThatCannotBeMadeStopsTheRun) {
  const struct {
    int error;
    const char* message;
  } rows[] = {
      {EACCES, kAccessError}, {ENOSPC, kDiskFull}, {EMFILE, kTooManyFiles}};
  for (const auto& row : rows) {
    Put("T.VLM", "old");
    FailNext(kMkstemp, row.error);
    EXPECT_EQ(WriteWhole("T.VLM", "new"), row.message) << row.error;
    EXPECT_EQ(Get("T.VLM"), "old") << row.error;
    EXPECT_EQ(Listing(), std::set<std::string>{"T.VLM"}) << row.error;
  }
}

// An opened source whose kind cannot be told is not read: its failure is
// reported with the system's reason.
TEST_F(OutputFileTest, SourceWhoseKindCannotBeToldIsNotRead) {
  Put("S", "source bytes");
  FailNext(kFstat, EIO);
  try {
    fs_->OpenForReading(Path("S"));
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), kAccessError);
    EXPECT_EQ(failure.cause(),
              "cannot read " + Path("S") + ": " + SystemReason(EIO));
  }
}

// A directory that cannot be listed holds no name in another case.
TEST_F(OutputFileTest, UnlistableDirectoryGivesNoOtherCase) {
  Put("demo.spin2", "");
  EXPECT_EQ(fs_->EntriesIgnoringCase(directory_ + "/", "DEMO.SPIN2"),
            std::vector<std::string>{Path("demo.spin2")});
  FailNext(kOpendir, EACCES);
  EXPECT_TRUE(fs_->EntriesIgnoringCase(directory_ + "/", "DEMO.SPIN2").empty());
  EXPECT_TRUE(Triggered(kOpendir));
}

// The file that is replaced must take writes; when it does not, nothing
// is started.
TEST_F(OutputFileTest, TargetThatRefusesWritesIsLeftAlone) {
  Put("T.VLM", "old");
  FailNext(kOpen, EACCES);
  try {
    fs_->CreateForWriting(Path("T.VLM"));
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), kAccessError);
  }
  EXPECT_EQ(Listing(), std::set<std::string>{"T.VLM"});
}

// A file that holds the bytes already is kept (the same file, its time set
// anew); a file that differs, by a byte or in length, or that cannot be
// read or have its time set, is replaced; no temporary file stays.
TEST_F(OutputFileTest, FileHoldingTheBytesIsKeptWithANewTime) {
  const std::string same(5000, 'x');  // more than one read
  const struct {
    const char* what;
    std::string old;
    Call failing;
    bool kept;
  } rows[] = {
      {"same", same, kCallCount, true},
      {"a byte differs", same.substr(0, 4999) + "y", kCallCount, false},
      {"shorter", same.substr(0, 4999), kCallCount, false},
      {"longer", same + "x", kCallCount, false},
      {"cannot be read", same, kRead, false},
      {"time not set", same, kUtimensat, false},
  };
  for (const auto& row : rows) {
    Put("T.VLM", row.old);
    struct stat before;
    ASSERT_EQ(::stat(Path("T.VLM").c_str(), &before), 0);
    const struct timespec past[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("T.VLM").c_str(), past, 0), 0);
    auto file = fs_->CreateForWriting(Path("T.VLM"));
    if (row.failing != kCallCount) FailNext(row.failing, EIO);
    file->CommitWhole(same);
    if (row.failing != kCallCount) {
      EXPECT_TRUE(Triggered(row.failing)) << row.what;
    }
    struct stat after;
    ASSERT_EQ(::stat(Path("T.VLM").c_str(), &after), 0);
    EXPECT_EQ(Get("T.VLM"), same) << row.what;
    EXPECT_EQ(after.st_ino == before.st_ino, row.kept) << row.what;
    EXPECT_GT(after.st_mtime, 1) << row.what;
    EXPECT_EQ(Listing(), std::set<std::string>{"T.VLM"}) << row.what;
  }
}

// Permission bits are best effort: the bytes are what matters.
TEST_F(OutputFileTest, FailedModeChangeKeepsTheOutput) {
  auto file = fs_->CreateForWriting(Path("T.VLM"));
  file->Write("new");
  file->Commit();
  Put("T.VLM", "old");
  FailNext(kFchmod, EPERM);
  EXPECT_EQ(WriteWhole("T.VLM", "newer"), "");
  EXPECT_TRUE(Triggered(kFchmod));
  EXPECT_EQ(Get("T.VLM"), "newer");
}

// Each file being written has its slot in the signal cleanup: one more
// than there are slots ends the program, and never goes unguarded.
TEST_F(OutputFileTest, OneFileMoreThanTheSlotsFailsLoudly) {
  auto output = fs_->CreateForWriting(Path("T.VLM"));
  auto listing = fs_->CreateForWriting(Path("T.LST"));
  EXPECT_DEATH(fs_->CreateForWriting(Path("U.VLM")),
               "check failed: slot < kTemporarySlots");
}

// The longest name a file system allows still gets its temporary file.
TEST_F(OutputFileTest, LongestLegalName) {
  for (const std::size_t length : {247, 248, 251, 255}) {
    const std::string name = std::string(length - 4, 'N') + ".VLM";
    EXPECT_EQ(WriteWhole(name, "new"), "") << length;
    EXPECT_EQ(Get(name), "new") << length;
    EXPECT_EQ(Listing(), std::set<std::string>{name}) << length;
    ::unlink(Path(name).c_str());
  }
}

// A link whose target is longer than the first room for it is followed
// whole: the target is replaced, the link stays.
TEST_F(OutputFileTest, LongLinkFollowedWhole) {
  const std::string first(200, 'd');
  const std::string second(200, 'e');
  ASSERT_EQ(::mkdir(Path(first).c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(Path(first + "/" + second).c_str(), 0777), 0);
  const std::string target = first + "/" + second + "/real.vlm";
  Put(target, "old");
  ASSERT_EQ(::symlink(target.c_str(), Path("L.VLM").c_str()), 0);
  EXPECT_EQ(WriteWhole("L.VLM", "new"), "");
  EXPECT_EQ(Get(target), "new");
  char link[1024];
  const auto length = ::readlink(Path("L.VLM").c_str(), link, sizeof link);
  EXPECT_EQ(std::string(link, static_cast<std::size_t>(length)), target);
}

}  // namespace
}  // namespace velmo

// Every allocation of this test program, with a count down to one that
// fails: -1 lets all through.
namespace {
std::atomic<long> allocations_left{-1};
}  // namespace

void* operator new(std::size_t size) {
  if (allocations_left.load() >= 0 && allocations_left.fetch_sub(1) == 0) {
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC takes the free below for one of memory from the library's own new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace velmo {
namespace {

// Memory running out at any allocation while the output is started leaves
// no temporary file behind, nor a changed target.
TEST_F(OutputFileTest, OutOfMemoryLeavesNoTemporaryFile) {
  Put("T.VLM", "old");
  const std::string path = Path("T.VLM");
  long failed = 0;
  bool created = false;
  for (long n = 0; n < 1000 && !created; ++n) {
    allocations_left = n;
    try {
      auto file = fs_->CreateForWriting(path);
      created = true;
    } catch (const std::bad_alloc&) {
      ++failed;
    }
    allocations_left = -1;
    if (created) break;
    EXPECT_EQ(Listing(), std::set<std::string>{"T.VLM"}) << n;
    EXPECT_EQ(Get("T.VLM"), "old") << n;
  }
  // Starting the file allocates, so some of the runs above failed.
  EXPECT_GT(failed, 0);
  EXPECT_TRUE(created);
}

}  // namespace
}  // namespace velmo
