// Reads the lines of a text file through a large buffer. A line ends at CR
// LF, at a lone CR and at a lone LF; NUL bytes are dropped; a Ctrl-Z ends the
// data for good. Lines are not trimmed. A line past the text limit throws
// "Illegal function call" with the line's place.
#ifndef VELMO_RUN_LINE_READER_H_
#define VELMO_RUN_LINE_READER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/platform.h"

namespace velmo {

class LineReader {
 public:
  // `name` is the file's name as shown in failure places.
  LineReader(std::unique_ptr<InputFile> file, std::string name);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when no further byte can be read, or the next byte is a Ctrl-Z.
  bool AtEndOfFile();

  // The next line, valid until the next call. Throws "Input past end of
  // file" when AtEndOfFile() holds.
  const std::string& ReadTextLine();

  const std::string& name() const { return name_; }

 private:
  // Makes at least one unread byte available; false at the end of the data.
  bool Fill();
  // Appends bytes up to the next line end, NUL or Ctrl-Z; true when one of
  // these was met, false when the buffer ran out first.
  bool TakeOrdinaryBytes();
  std::string Place() const;

  std::unique_ptr<InputFile> file_;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t next_ = 0;  // first unread byte in buffer_
  std::size_t end_ = 0;   // one past the last valid byte in buffer_
  bool ended_ = false;    // end of the data or a Ctrl-Z was met
  std::string line_;
  std::int64_t lines_read_ = 0;
};

}  // namespace velmo

#endif  // VELMO_RUN_LINE_READER_H_
