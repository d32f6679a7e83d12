// Reads the lines of a text file through a large buffer. A line ends at CR
// LF, at a lone CR and at a lone LF; NUL bytes are dropped; a Ctrl-Z ends the
// data for good. Lines are not trimmed. A line past the text limit throws
// "Illegal function call", with its length as the cause; the caller knows
// which line it asked for and supplies the place.
#ifndef VELMO_IO_LINE_READER_H_
#define VELMO_IO_LINE_READER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/check.h"
#include "base/text.h"
#include "io/line_scan.h"
#include "io/platform.h"

namespace velmo {

// Told, after each read of the file, how many bytes have been read.
class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  virtual void BytesRead(std::int64_t total) = 0;
};

class LineReader {
 public:
  // Room for the longest line and a large read behind it.
  static constexpr std::size_t kDefaultBufferSize = 1 << 18;
  // The smallest buffer that still holds the longest line with its line end.
  static constexpr std::size_t kSmallestBufferSize = kTextLimit + 3;

  explicit LineReader(std::unique_ptr<InputFile> file,
                      std::size_t buffer_size = kDefaultBufferSize);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Told of the reads from now on; null for none.
  void SetProgress(ReadProgress* progress) { progress_ = progress; }

  // True when no further byte can be read, or the next byte is a Ctrl-Z.
  bool AtEndOfFile() {
    if (next_ < end_ && buffer_[next_] != kCtrlZ) return false;
    return AtEndOfBuffer();
  }

  // The next line, valid until the next call. Throws "Input past end of
  // file" when AtEndOfFile() holds.
  std::string_view ReadTextLine();

  // Once the data has ended at a Ctrl-Z: the number of bytes behind it,
  // which no line holds (the rest of the file is read to count them); 0
  // when the data ended otherwise.
  std::int64_t BytesAfterCtrlZ();
  // The last line read was ended by a Ctrl-Z, not by a line end.
  bool LineEndedByCtrlZ() const { return line_ended_by_ctrl_z_; }

  // Right after ReadTextLine: the whole lines of the source before that
  // line, of up to kLookBack bytes kept where the buffer has room (none
  // with the smallest buffer), with their line ends, as they were read (a
  // line that held NUL bytes may show some of its bytes twice). For the notes,
  // which look at the code just before a block.
  static constexpr std::size_t kLookBack = 4096;
  std::string_view TextBefore() const;

  // Passes over the lines that follow in the buffer and cannot match the
  // filter, as ScanPlainLines tells them, and returns their number. The
  // line after them is read as ever.
  std::int64_t SkipPlainLines(const LineFilter& filter) {
    const PlainLines plain = ScanPlainLines(buffer_.get(), next_, end_, filter);
    VELMO_DCHECK(next_ <= plain.next && plain.next <= end_);
    next_ = plain.next;
    return plain.count;
  }

 private:
  // AtEndOfFile once the buffer is used up or holds a Ctrl-Z next.
  bool AtEndOfBuffer();
  // Takes the line from next_ on when it and its line end lie in the
  // buffer without a NUL or Ctrl-Z (the common case); false otherwise.
  bool TakeWholeLine(std::string_view& line);
  // Takes the line from next_ on in every other case: across reads, with
  // NUL bytes dropped, or ended by a Ctrl-Z or the end of the data.
  std::string_view GatherLine();
  // Throws "Illegal function call" for a line past the text limit, of which
  // `counted` bytes are known and the rest begins at `from`.
  [[noreturn]] void FailLongLine(std::size_t counted, std::size_t from);
  // Keeps the line gathered in [start, write), moved to the front of the
  // buffer behind up to kLookBack bytes before it, and reads more behind
  // it; the rest of the buffer has been consumed. Afterwards start is
  // where the line moved, and write, next_ and the new bytes follow the
  // line. False when the file has no more data.
  bool Refill(std::size_t& start, std::size_t& write);
  std::unique_ptr<InputFile> file_;
  // Invariant: next_ <= end_ <= buffer_size_; bytes before next_ are
  // consumed, bytes from end_ on are not yet read. Not zero-filled: only
  // bytes below end_ are ever looked at.
  std::unique_ptr<char[]> buffer_;
  std::size_t buffer_size_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool data_ended_ = false;  // the file has no more bytes to read
  ReadProgress* progress_ = nullptr;
  std::int64_t bytes_read_ = 0;
  bool ended_ = false;  // no line is left: end of the data or Ctrl-Z
  bool line_ended_by_ctrl_z_ = false;
  std::size_t line_start_ = 0;  // where the last line read begins
  // A refill dropped bytes before the line: the buffer may begin within a
  // line.
  bool dropped_before_ = false;
};

}  // namespace velmo

#endif  // VELMO_IO_LINE_READER_H_
