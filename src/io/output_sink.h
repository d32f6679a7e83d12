// The output file as the run writes it: whole lines ending CR LF, gathered
// in a buffer and handed to the file in large writes. Every write and the
// final close are checked; a failure throws with the output name as place.
#ifndef VELMO_IO_OUTPUT_SINK_H_
#define VELMO_IO_OUTPUT_SINK_H_

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "io/platform.h"
#include "io/write_buffer.h"

namespace velmo {

class OutputSink {
 public:
  OutputSink() = default;
  explicit OutputSink(std::unique_ptr<OutputFile> file);
  OutputSink(OutputSink&&) = default;
  OutputSink& operator=(OutputSink&&) = default;

  bool is_open() const { return file_ != nullptr; }

  // Writes `line` and CR LF.
  void WriteLine(std::string_view line);
  // Writes the pieces as one line and CR LF. Throws "Illegal function
  // call" when the line would pass the text limit; nothing is written then.
  void WriteLine(std::initializer_list<std::string_view> pieces);
  // A line built in place: its bytes are appended to the text that
  // OpenLine gives (which holds earlier lines before them: append only),
  // then FinishLine ends it CR LF. The builder keeps the text limit.
  std::string& OpenLine() { return buffer_.text(); }
  void FinishLine() { WriteText("\r\n"); }
  // After a line built in place with its CR LF.
  void LineWritten() {
    if (buffer_.full()) Flush();
  }
  // Every byte written so far: where the next one goes.
  std::uint64_t Position() const { return flushed_ + buffer_.text().size(); }
  // From Hold to Release the bytes written stay in memory, even those that
  // a full buffer writes out, so that Written can show them: a block's
  // result is shown as its lines are written. The writes to the file are
  // made as they would be without.
  void Hold();
  void Release();
  // The `size` bytes written from `position` on, since Hold, until
  // anything else is written after Release.
  std::string_view Written(std::uint64_t position, std::size_t size) const {
    if (position >= flushed_) {
      return {buffer_.text().data() + (position - flushed_), size};
    }
    return KeptText(position, size);
  }
  // Writes what is buffered and puts the whole file under its name.
  void Close();
  // After a failure: drops what was written, leaving the output name as it
  // was, and reports nothing.
  void Abandon() noexcept;

 private:
  // Writes `text` with no line end.
  void WriteText(std::string_view text);
  // Written for bytes handed to the file since Hold.
  std::string_view KeptText(std::uint64_t position, std::size_t size) const;
  void Flush();

  std::unique_ptr<OutputFile> file_;
  WriteBuffer buffer_{256};
  std::uint64_t flushed_ = 0;  // the bytes handed to the file
  // While held: the bytes handed to the file since Hold, which began at
  // kept_from_.
  bool held_ = false;
  std::string kept_;
  std::uint64_t kept_from_ = 0;
};

}  // namespace velmo

#endif  // VELMO_IO_OUTPUT_SINK_H_
