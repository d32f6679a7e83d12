// The seam to the operating system: files and the console. The driver and
// everything below it reach the system only through these interfaces, so
// that tests and the fuzz target can run a whole job in memory. Failures
// are thrown as RunFailure with the file's name as the place.
#ifndef VELMO_IO_PLATFORM_H_
#define VELMO_IO_PLATFORM_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velmo {

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; returns 0 only at the end of the data.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all of `bytes` or throws ("Disk full").
  virtual void Write(std::string_view bytes) = 0;
  // Completes the file; a failure to do so throws like Write.
  virtual void Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::unique_ptr<InputFile> OpenForReading(
      const std::string& name) = 0;
  // Creates the file, or empties it when it exists.
  virtual std::unique_ptr<OutputFile> CreateForWriting(
      const std::string& name) = 0;
  // True when both names lead to one existing file (through links or case).
  virtual bool IsSameFile(const std::string& a, const std::string& b) = 0;
};

class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;       // standard output
  virtual void WriteError(std::string_view text) = 0;  // standard error
  // One answer line without its line end; false when none can be read.
  virtual bool ReadAnswerLine(std::string& answer) = 0;
  // Both standard input and standard output are terminals.
  virtual bool IsInteractive() = 0;
  // Empties the keyboard buffer and waits for one key, without echo.
  virtual void WaitForKey() = 0;
};

// The real operating system.
std::unique_ptr<FileSystem> MakeSystemFileSystem();
std::unique_ptr<Console> MakeSystemConsole();

}  // namespace velmo

#endif  // VELMO_IO_PLATFORM_H_
