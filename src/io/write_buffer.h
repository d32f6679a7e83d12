// Bytes gathered for large writes, for the output sink and the message
// stream alike.
#ifndef VELMO_IO_WRITE_BUFFER_H_
#define VELMO_IO_WRITE_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/check.h"
#include "base/numbers.h"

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
    write(pending);
  }

 private:
  std::size_t room_;
  std::string text_;
};

// Pieces laid out in place at the end of a text: room taken once for the
// most that they can take, then cut to what was written. Nothing else
// touches the text in between.
class PlacedText {
 public:
  PlacedText(std::string& text, std::size_t most) : text_(&text) {
    const std::size_t start = text.size();
    text.resize(start + most);
    at_ = text.data() + start;
    end_ = at_ + most;
  }
  // The same in `most` bytes of room at `at` that the caller holds, which
  // keeps what was written up to at() when done.
  PlacedText(char* at, std::size_t most) : at_(at), end_(at + most) {}
  PlacedText(const PlacedText&) = delete;
  PlacedText& operator=(const PlacedText&) = delete;

  PlacedText& Put(std::string_view piece) {
    VELMO_DCHECK(piece.size() <= static_cast<std::size_t>(end_ - at_));
    if (!piece.empty()) std::memcpy(at_, piece.data(), piece.size());
    at_ += piece.size();
    return *this;
  }
  PlacedText& Put(char c) {
    VELMO_DCHECK(at_ < end_);
    *at_++ = c;
    return *this;
  }
  // A count in decimal, "-" first when it is negative.
  PlacedText& PutNumber(std::int64_t n) {
    VELMO_DCHECK(end_ - at_ >= kNumberRoom);
    at_ = PutCount(at_, n);
    return *this;
  }
  // Where the next piece goes, for a writer that puts it itself and then
  // says how far it came.
  char* at() { return at_; }
  void MovedTo(char* at) {
    VELMO_DCHECK(at >= at_ && at <= end_);
    at_ = at;
  }
  // Cuts the text to what was written.
  void Finish() {
    text_->resize(static_cast<std::size_t>(at_ - text_->data()));
  }

  // The room of the longest count: "-9223372036854775808".
  static constexpr std::ptrdiff_t kNumberRoom = 20;

 private:
  std::string* text_ = nullptr;
  char* at_;
  char* end_;
};

}  // namespace velmo

#endif  // VELMO_IO_WRITE_BUFFER_H_
