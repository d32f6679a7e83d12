// Bytes gathered for large writes, for the output sink and the message
// stream alike.
#ifndef VELMO_IO_WRITE_BUFFER_H_
#define VELMO_IO_WRITE_BUFFER_H_

#include <algorithm>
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
    write(pending);
  }

 private:
  std::size_t room_;
  std::string text_;
};

// Bytes gathered in room of their own: a piece is written in place at
// Room(n) and kept with Keep, with no call to grow a string for it while
// the room lasts.
class TextRoom {
 public:
  explicit TextRoom(std::size_t room = 0) : room_(room, '\0') {}

  // Room for `n` bytes after those gathered: written in place, then kept
  // up to `end` with Keep.
  char* Room(std::size_t n) {
    if (n > room_.size() - size_) Grow(n);
    return room_.data() + size_;
  }
  void Keep(const char* end) {
    size_ = static_cast<std::size_t>(end - room_.data());
  }
  void Append(std::string_view text) {
    char* const at = Room(text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    size_ += text.size();
  }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {room_.data(), size_}; }
  // Forgets the bytes from `size` on.
  void CutTo(std::size_t size) { size_ = size; }
  // Empties it, and gives its room back when it has grown past `kept`.
  void Release(std::size_t kept) {
    size_ = 0;
    if (room_.size() > kept) std::string().swap(room_);
  }

 private:
  void Grow(std::size_t n) {
    room_.resize(std::max(2 * room_.size(), size_ + n));
  }

  std::string room_;  // the bytes are its first size_
  std::size_t size_ = 0;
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
