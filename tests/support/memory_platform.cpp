#include "support/memory_platform.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/failure.h"

namespace velmo {
namespace {

class MemoryInputFile : public InputFile {
 public:
  MemoryInputFile(const MemoryFileSystem& fs, std::string name,
                  std::string bytes)
      : fs_(fs), name_(std::move(name)), bytes_(std::move(bytes)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - at_);
    if (fs_.read_fault_at && at_ + n > *fs_.read_fault_at) {
      if (fs_.read_fault_is_out_of_memory) throw std::bad_alloc();
      if (fs_.read_fault_is_unexpected) throw std::length_error("vector");
      throw RunFailure(kAccessError, name_);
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
    if (fs_.write_budget && bytes_.size() + bytes.size() > *fs_.write_budget) {
      throw RunFailure(kDiskFull, name_);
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
  if (name.empty()) throw RunFailure(kBadFileNameOrNumber, name);
  const auto found = files.find(name);
  if (found == files.end()) throw RunFailure(kFileNotFound, name);
  return std::make_unique<MemoryInputFile>(*this, name, found->second);
}

std::unique_ptr<OutputFile> MemoryFileSystem::CreateForWriting(
    const std::string& name) {
  if (name.empty()) throw RunFailure(kBadFileNameOrNumber, name);
  if (name.find('\0') != std::string::npos) {
    throw RunFailure(kBadFileName, name);
  }
  return std::make_unique<MemoryOutputFile>(*this, name);
}

bool MemoryFileSystem::IsSameFile(const std::string& a, const std::string& b) {
  return a == b && files.count(a) > 0;
}

void MemoryConsole::Write(std::string_view text) {
  if (out_fails) throw RunFailure(kDiskFull, "standard output");
  out.append(text);
  both.append(text);
}

bool MemoryConsole::ReadAnswerLine(std::string& answer) {
  if (answers.empty()) return false;
  answer = answers.front();
  answers.pop_front();
  return true;
}

}  // namespace velmo
