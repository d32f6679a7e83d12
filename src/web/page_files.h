// The files and the console of a run in the page: the settings file and the
// source in memory, the outputs kept once committed, the console's text
// gathered. Nothing reaches a real file, a terminal or the environment.
#ifndef VELMO_WEB_PAGE_FILES_H_
#define VELMO_WEB_PAGE_FILES_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/platform.h"

namespace velmo {

class PageFileSystem : public FileSystem {
 public:
  // By exact name; one directory, the current one.
  std::map<std::string, std::string> files;
  // The names committed, in order.
  std::vector<std::string> committed;

  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override;
  std::unique_ptr<OutputFile> CreateForWriting(
      const std::string& name) override;
  bool IsSameFile(const std::string& a, const std::string& b) override {
    return a == b && Exists(a);
  }
  bool Exists(const std::string& name) override {
    return files.count(name) > 0;
  }
  std::vector<std::string> EntriesIgnoringCase(
      const std::string& directory, std::string_view file_name) override;
  std::string CurrentDirectory() override { return "the page"; }
};

class PageConsole : public Console {
 public:
  std::string out;
  std::string err;

  void Write(std::string_view text) override { out.append(text); }
  void WriteError(std::string_view text) override { err.append(text); }
  bool ReadAnswerLine(std::string&) override { return false; }
  bool IsInteractive() override { return false; }
  bool ErrorIsTerminal() override { return false; }
  std::string Environment(const char*) override { return ""; }
  void WaitForKey() override {}
};

}  // namespace velmo

#endif  // VELMO_WEB_PAGE_FILES_H_
