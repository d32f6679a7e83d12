/*
 * Serves a run's file access from the map in PageFileSystem. Reads come straight from the stored
 * bytes, while writes gather in the output object and reach the map on Commit, which also records
 * the name. An output that is dropped before Commit therefore leaves the map as it was.
 */
#include "web/page_files.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"
#include "base/text.h"

namespace velmo {
namespace {

class PageInputFile : public InputFile {
 public:
  explicit PageInputFile(const std::string& bytes) : bytes_(bytes) {}
  std::int64_t Size() override {
    return static_cast<std::int64_t>(bytes_.size());
  }
  std::size_t Read(char* buffer, std::size_t size) override {
    // at_ never passes the size, so the subtraction cannot wrap; at the end n is 0.
    const std::size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  const std::string& bytes_;  // the file system's, which outlives the run
  std::size_t at_ = 0;
};

class PageOutputFile : public OutputFile {
 public:
  PageOutputFile(PageFileSystem& fs, std::string name)
      : fs_(fs), name_(std::move(name)) {}
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  void Commit() override {
    fs_.files[name_] = std::move(bytes_);
    // Inputs and outputs share one map, so this list is what tells a caller which entries were
    // written.
    fs_.committed.push_back(name_);
  }

 private:
  PageFileSystem& fs_;
  std::string name_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<InputFile> PageFileSystem::OpenForReading(
    const std::string& name) {
  const auto found = files.find(name);
  if (found == files.end()) {
    throw RunFailure(kFileNotFound, name,
                     "cannot read " + name + ": the page holds no such file");
  }
  // The reader refers to the map's own string. Adding other names leaves that reference valid, but
  // erasing this entry would not.
  return std::make_unique<PageInputFile>(found->second);
}

std::unique_ptr<OutputFile> PageFileSystem::CreateForWriting(
    const std::string& name) {
  if (name.empty()) {
    throw RunFailure(kBadFileNameOrNumber, name, "a file name is empty");
  }
  return std::make_unique<PageOutputFile>(*this, name);
}

std::vector<std::string> PageFileSystem::EntriesIgnoringCase(
    const std::string& directory, std::string_view file_name) {
  std::vector<std::string> entries;
  if (!directory.empty()) return entries;
  const std::string wanted = LowerAscii(file_name);
  for (const auto& entry : files) {
    // The stored spelling is returned: "DEMO.SPIN2" finds "demo.spin2".
    if (LowerAscii(entry.first) == wanted) entries.push_back(entry.first);
  }
  return entries;
}

}  // namespace velmo
