#include "support/memory_platform.h"

#include <algorithm>
#include <cstring>
#include <new>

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
  void Write(std::string_view bytes) override {
    std::string& file = fs_.files[name_];
    if (fs_.write_budget && file.size() + bytes.size() > *fs_.write_budget) {
      file.append(bytes.substr(0, *fs_.write_budget - file.size()));
      throw RunFailure(kDiskFull, name_);
    }
    file.append(bytes);
  }
  void Close() override {}

 private:
  MemoryFileSystem& fs_;
  std::string name_;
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
  files[name].clear();
  return std::make_unique<MemoryOutputFile>(*this, name);
}

bool MemoryFileSystem::IsSameFile(const std::string& a, const std::string& b) {
  return a == b && files.count(a) > 0;
}

bool MemoryConsole::ReadAnswerLine(std::string& answer) {
  if (answers.empty()) return false;
  answer = answers.front();
  answers.pop_front();
  return true;
}

}  // namespace velmo
