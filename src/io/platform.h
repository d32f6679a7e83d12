// The seam to the operating system: files and the console. The driver and
// everything below it reach the system only through these interfaces, so
// that tests and the fuzz target can run a whole job in memory. Failures
// are thrown as RunFailure with the file's name as the place.
#ifndef VELMO_IO_PLATFORM_H_
#define VELMO_IO_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; returns 0 only at the end of the data.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // The bytes the file holds, or -1 when it cannot tell (a pipe).
  virtual std::int64_t Size() { return -1; }
};

// Reads into `buffer` until `size` bytes are in or the data ends; gives
// how many bytes came.
std::size_t ReadFully(InputFile& file, char* buffer, std::size_t size);

// An output file is written whole or not at all: until Commit the output
// name holds what it held before, and an output file destroyed without
// Commit leaves nothing behind.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all of `bytes` or throws ("Disk full").
  virtual void Write(std::string_view bytes) = 0;
  // Completes the file and puts it under the output name; a failure to do
  // so throws like Write and leaves the output name as it was.
  virtual void Commit() = 0;
  // Commits a file whose bytes, all of them, are `whole`, nothing having
  // been written before: a file that already holds these bytes may then be
  // kept as it is.
  virtual void CommitWhole(std::string_view whole) {
    if (!whole.empty()) Write(whole);
    Commit();
  }
  // Writes `rest`, the file's last bytes, and commits; `whole` when
  // nothing was written before, so that `rest` is the whole file.
  void Finish(std::string_view rest, bool whole) {
    if (whole) {
      CommitWhole(rest);
      return;
    }
    if (!rest.empty()) Write(rest);
    Commit();
  }
};

// Names are used exactly as given; finding a name without regard to case
// is the caller's (io/name_lookup.h).
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A failure to open carries its cause, with the system's reason.
  virtual std::unique_ptr<InputFile> OpenForReading(
      const std::string& name) = 0;
  // Starts the file that Commit puts under `name`, replacing what is there.
  // Throws now, before anything is written, when `name` cannot be written.
  virtual std::unique_ptr<OutputFile> CreateForWriting(
      const std::string& name) = 0;
  // True when both names lead to one existing file (through links).
  virtual bool IsSameFile(const std::string& a, const std::string& b) = 0;
  // True when something of exactly this name exists, of whatever kind.
  virtual bool Exists(const std::string& name) = 0;
  // The entries of `directory` (a directory part ending in a separator, or
  // empty for the current directory) whose names equal `file_name` without
  // regard to ASCII case, each with `directory` before it, in byte order.
  virtual std::vector<std::string> EntriesIgnoringCase(
      const std::string& directory, std::string_view file_name) = 0;
  // An existing name as the file system stores it: where the system
  // ignores case, the file-name part takes the case of the file on disk.
  virtual std::string StoredName(const std::string& name) { return name; }
  // The current directory, for messages.
  virtual std::string CurrentDirectory() = 0;
};

class Console {
 public:
  virtual ~Console() = default;
  // Write to standard output and standard error; a write that fails throws
  // like a file's, or StandardOutputGone when standard output's reader has
  // gone.
  virtual void Write(std::string_view text) = 0;
  virtual void WriteError(std::string_view text) = 0;
  // One answer line without its line end; false when none can be read.
  virtual bool ReadAnswerLine(std::string& answer) = 0;
  // Both standard input and standard output are terminals.
  virtual bool IsInteractive() = 0;
  // Standard error is a terminal.
  virtual bool ErrorIsTerminal() = 0;
  // The environment variable `name`; empty when it is unset.
  virtual std::string Environment(const char* name) = 0;
  // Standard output is a terminal.
  virtual bool StandardOutputIsTerminal() { return false; }
  // Standard output was closed when the program started: what is written
  // there goes nowhere.
  virtual bool StandardOutputIsClosed() { return false; }
  // Empties the keyboard buffer and waits for one key, without echo.
  virtual void WaitForKey() = 0;
};

// The real operating system.
std::unique_ptr<FileSystem> MakeSystemFileSystem();
// `output_closed`: standard output was closed at the start.
std::unique_ptr<Console> MakeSystemConsole(bool output_closed = false);

}  // namespace velmo

#endif  // VELMO_IO_PLATFORM_H_
