/*
 * Implements the in-memory files and console, with faults that a test switches on through public
 * fields. Files opened for reading or writing keep a reference to the file system and consult its
 * fault settings on each call, so a test can change them while a file is open, and the file system
 * must outlive its files. Faults are raised before any state changes, so a failed call leaves the
 * bytes and positions as they were.
 */
#include "support/memory_platform.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/failure.h"
#include "base/text.h"

namespace velmo {
namespace {

class MemoryInputFile : public InputFile {
 public:
  // Holds its own copy of the bytes, so committing an output under the same name does not disturb
  // a reader already open.
  MemoryInputFile(const MemoryFileSystem& fs, std::string name,
                  std::string bytes)
      : fs_(fs), name_(std::move(name)), bytes_(std::move(bytes)) {}
  std::int64_t Size() override {
    return static_cast<std::int64_t>(bytes_.size());
  }
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - at_);
    // With a limit of 10 and 8 bytes read, 2 more pass but 4 more throw and deliver nothing. As n
    // is already cut to what is left, a limit at or past the file's size never fires.
    if (fs_.read_fault_at && at_ + n > *fs_.read_fault_at) {
      if (fs_.read_fault_is_out_of_memory) throw std::bad_alloc();
      if (fs_.read_fault_is_unexpected) throw std::length_error("vector");
      throw RunFailure(kAccessError, name_,
                       "cannot read " + name_ + ": Input/output error");
    }
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  const MemoryFileSystem& fs_;
  std::string name_;
  std::string bytes_;
  std::size_t at_ = 0;
};

class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fs, std::string name)
      : fs_(fs), name_(std::move(name)) {}
  // The bytes stay apart from the file system until Commit.
  void Write(std::string_view bytes) override {
    // The budget applies to each output by itself, not to their sum. Filling it exactly is
    // allowed; a write that would pass it is refused whole.
    if (fs_.write_budget && bytes_.size() + bytes.size() > *fs_.write_budget) {
      throw RunFailure(kDiskFull, name_,
                       "cannot write " + name_ + ": No space left on device");
    }
    bytes_.append(bytes);
  }
  void Commit() override { fs_.files[name_] = std::move(bytes_); }

 private:
  MemoryFileSystem& fs_;
  std::string name_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<InputFile> MemoryFileSystem::OpenForReading(
    const std::string& name) {
  if (name.empty()) {
    throw RunFailure(kBadFileNameOrNumber, name, "a file name is empty");
  }
  const auto found = files.find(name);
  if (found == files.end()) {
    throw RunFailure(kFileNotFound, name,
                     "cannot read " + name + ": No such file or directory");
  }
  return std::make_unique<MemoryInputFile>(*this, name, found->second);
}

std::unique_ptr<OutputFile> MemoryFileSystem::CreateForWriting(
    const std::string& name) {
  if (name.empty()) {
    throw RunFailure(kBadFileNameOrNumber, name, "a file name is empty");
  }
  // The message shows the name only up to the NUL byte.
  if (name.find('\0') != std::string::npos) {
    throw RunFailure(kBadFileName, name,
                     "cannot create " + name.substr(0, name.find('\0')) +
                         "...: a file name cannot hold a NUL byte");
  }
  return std::make_unique<MemoryOutputFile>(*this, name);
}

bool MemoryFileSystem::IsSameFile(const std::string& a, const std::string& b) {
  return a == b && files.count(a) > 0;
}

bool MemoryFileSystem::Exists(const std::string& name) {
  return files.count(name) > 0;
}

std::vector<std::string> MemoryFileSystem::EntriesIgnoringCase(
    const std::string& directory, std::string_view file_name) {
  std::vector<std::string> entries;
  const std::string wanted = LowerAscii(file_name);
  for (const auto& [name, bytes] : files) {
    // The directory is matched as a plain prefix, so it needs its closing "/": "src/" leaves
    // "a.txt" of "src/a.txt", whereas "src" leaves "/a.txt", which the "/" test below rejects. An
    // empty directory matches names without a "/".
    if (name.size() < directory.size() ||
        name.compare(0, directory.size(), directory) != 0) {
      continue;
    }
    const std::string_view rest =
        std::string_view(name).substr(directory.size());
    if (rest.find('/') == std::string_view::npos &&
        LowerAscii(rest) == wanted) {
      entries.push_back(name);
    }
  }
  return entries;  // the map keeps byte order
}

void MemoryConsole::Write(std::string_view text) {
  if (out_fails) {
    throw RunFailure(
        kDiskFull, "standard output",
        "cannot write to standard output: No space left on device");
  }
  // With a limit of 5 and 3 bytes out, 2 more are taken, but 3 more throw and none of them is
  // kept.
  if (out_gone_after && out.size() + text.size() > *out_gone_after) {
    throw StandardOutputGone();
  }
  out.append(text);
  both.append(text);
}

bool MemoryConsole::ReadAnswerLine(std::string& answer) {
  // Once the script is used up, the caller's string is left untouched.
  if (answers.empty()) return false;
  answer = answers.front();
  answers.pop_front();
  return true;
}

}  // namespace velmo
