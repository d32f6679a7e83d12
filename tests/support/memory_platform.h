// An in-memory file system and console for tests and the fuzz target. Files
// are a name-to-bytes map with exact names; an output appears in the map
// only when it is committed. A write budget makes the output run out of
// room, and the console replays scripted answers and can fail its writes.
#ifndef VELMO_SUPPORT_MEMORY_PLATFORM_H_
#define VELMO_SUPPORT_MEMORY_PLATFORM_H_

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "io/platform.h"

namespace velmo {

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  // When set, writes fail with "Disk full" once this many bytes are written.
  std::optional<std::size_t> write_budget;
  // When set, a read that would pass this many bytes of a file fails, with
  // "Path/File access error" or, when read_fault_is_out_of_memory is set,
  // with std::bad_alloc, or when read_fault_is_unexpected is set, with an
  // exception of the library that no part of the program expects.
  std::optional<std::size_t> read_fault_at;
  bool read_fault_is_out_of_memory = false;
  bool read_fault_is_unexpected = false;

  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override;
  std::unique_ptr<OutputFile> CreateForWriting(
      const std::string& name) override;
  bool IsSameFile(const std::string& a, const std::string& b) override;
  bool Exists(const std::string& name) override;
  std::vector<std::string> EntriesIgnoringCase(
      const std::string& directory, std::string_view file_name) override;
  std::string CurrentDirectory() override { return current_directory; }

  std::string current_directory = "/home/me/p2";
};

class MemoryConsole : public Console {
 public:
  std::string out;
  std::string err;
  // Both, in the order written.
  std::string both;
  std::deque<std::string> answers;
  bool interactive = false;
  bool error_is_terminal = false;
  std::map<std::string, std::string> environment;
  bool out_is_terminal = false;
  int keys_waited = 0;

  // When set, writes to standard output fail with "Disk full".
  bool out_fails = false;
  // When set, standard output's reader has gone after this many bytes.
  std::optional<std::size_t> out_gone_after;

  void Write(std::string_view text) override;
  void WriteError(std::string_view text) override {
    err.append(text);
    both.append(text);
  }
  bool ReadAnswerLine(std::string& answer) override;
  bool IsInteractive() override { return interactive; }
  bool ErrorIsTerminal() override { return error_is_terminal; }
  std::string Environment(const char* name) override {
    const auto found = environment.find(name);
    return found == environment.end() ? "" : found->second;
  }
  bool StandardOutputIsTerminal() override { return out_is_terminal; }
  bool out_closed = false;
  bool StandardOutputIsClosed() override { return out_closed; }
  void WaitForKey() override { ++keys_waited; }
};

}  // namespace velmo

#endif  // VELMO_SUPPORT_MEMORY_PLATFORM_H_
