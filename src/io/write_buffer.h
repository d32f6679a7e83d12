// Bytes gathered for large writes, for the output sink and the message
// stream alike.
#ifndef VELMO_IO_WRITE_BUFFER_H_
#define VELMO_IO_WRITE_BUFFER_H_

#include <cstddef>
#include <string>

#include "io/platform.h"

namespace velmo {

class WriteBuffer {
 public:
  // How much is gathered before a write.
  static constexpr std::size_t kWriteSize = 1 << 16;

  // `slack`: room beyond kWriteSize for the piece that passes it. The room
  // is taken at the first Reserve or Flush.
  explicit WriteBuffer(std::size_t slack = 0) : room_(kWriteSize + slack) {}

  void Reserve() { text_.reserve(room_); }

  // The gathered bytes; append only.
  std::string& text() { return text_; }
  const std::string& text() const { return text_; }
  bool full() const { return text_.size() >= kWriteSize; }

  // Hands the gathered bytes to `write`. They are taken out first, so that
  // a write that fails is not tried again; the room is kept for what
  // follows.
  template <typename Write>
  void Flush(Write&& write) {
    if (text_.empty()) return;
    std::string pending;
    pending.swap(text_);
    Reserve();
    written_ = true;
    write(pending);
  }

  // Hands the rest to `file` and commits it; as a whole file when nothing
  // was written before, which lets a file that holds it already be kept.
  void CommitTo(OutputFile& file) {
    if (written_) {
      Flush([&file](const std::string& bytes) { file.Write(bytes); });
      file.Commit();
      return;
    }
    std::string whole;
    whole.swap(text_);
    file.CommitWhole(whole);
  }

 private:
  std::size_t room_;
  std::string text_;
  bool written_ = false;  // a Flush has handed bytes on
};

}  // namespace velmo

#endif  // VELMO_IO_WRITE_BUFFER_H_
