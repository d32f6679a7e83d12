#include "io/utf16_source.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace velmo {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The file as it is, after the bytes read to tell what it holds.
class PlainSource : public InputFile {
 public:
  PlainSource(std::unique_ptr<InputFile> file, const char* start,
              std::size_t length)
      : file_(std::move(file)), length_(length) {
    std::memcpy(start_, start, length);
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    if (next_ == length_) return file_->Read(buffer, size);
    std::size_t n = 0;
    while (next_ < length_ && n < size) buffer[n++] = start_[next_++];
    // The rest of a large read as ever, in the same read.
    return n < size ? n + file_->Read(buffer + n, size - n) : n;
  }

  std::int64_t Size() override { return file_->Size(); }

 private:
  std::unique_ptr<InputFile> file_;
  char start_[2] = {};
  std::size_t length_;
  std::size_t next_ = 0;
};

// UTF-16 code units in, UTF-8 out, a chunk of the file at a time. A lone
// surrogate and an odd last byte each become U+FFFD.
class Utf16Source : public InputFile {
 public:
  Utf16Source(std::unique_ptr<InputFile> file, bool big_endian)
      : file_(std::move(file)), big_endian_(big_endian), in_(kChunk) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    std::size_t n = 0;
    while (n < size) {
      if (out_next_ == out_end_ && !Decode()) break;
      while (out_next_ < out_end_ && n < size) buffer[n++] = out_[out_next_++];
    }
    return n;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;

  // One code unit, or false at the end of the data; an odd last byte is
  // taken as a unit of its own, which no character matches.
  bool NextUnit(char32_t& unit) {
    if (held_) {
      held_ = false;
      unit = held_unit_;
      return true;
    }
    if (in_end_ - in_next_ < 2 && !Refill()) return false;
    if (in_end_ - in_next_ < 2) {
      in_next_ = in_end_;
      unit = kReplacement;
      return true;
    }
    const auto first = static_cast<unsigned char>(in_[in_next_]);
    const auto second = static_cast<unsigned char>(in_[in_next_ + 1]);
    in_next_ += 2;
    unit = big_endian_ ? char32_t(first << 8 | second)
                       : char32_t(second << 8 | first);
    return true;
  }

  // Keeps an odd byte left over and reads behind it; false when nothing
  // is left at all.
  bool Refill() {
    const std::size_t left = in_end_ - in_next_;
    if (left == 1) in_[0] = in_[in_next_];
    in_next_ = 0;
    in_end_ = left;
    if (!ended_) {
      const std::size_t got =
          ReadFully(*file_, in_.data() + left, kChunk - left);
      ended_ = got < kChunk - left;
      in_end_ += got;
    }
    return in_end_ > 0;
  }

  // The next character into out_; false at the end of the data.
  bool Decode() {
    char32_t c = 0;
    if (!NextUnit(c)) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      char32_t low = 0;
      const bool more = NextUnit(low);
      if (more && low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      } else {
        if (more) HoldUnit(low);  // the start of the next character
        c = kReplacement;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = kReplacement;
    }
    Encode(c);
    return true;
  }

  void HoldUnit(char32_t unit) {
    held_ = true;
    held_unit_ = unit;
  }

  void Encode(char32_t c) {
    out_next_ = 0;
    if (c < 0x80) {
      out_[0] = static_cast<char>(c);
      out_end_ = 1;
    } else if (c < 0x800) {
      out_[0] = static_cast<char>(0xC0 | c >> 6);
      out_[1] = static_cast<char>(0x80 | (c & 0x3F));
      out_end_ = 2;
    } else if (c < 0x10000) {
      out_[0] = static_cast<char>(0xE0 | c >> 12);
      out_[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out_[2] = static_cast<char>(0x80 | (c & 0x3F));
      out_end_ = 3;
    } else {
      out_[0] = static_cast<char>(0xF0 | c >> 18);
      out_[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out_[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out_[3] = static_cast<char>(0x80 | (c & 0x3F));
      out_end_ = 4;
    }
  }

  std::unique_ptr<InputFile> file_;
  const bool big_endian_;
  std::vector<char> in_;
  std::size_t in_next_ = 0;
  std::size_t in_end_ = 0;
  bool ended_ = false;
  bool held_ = false;  // a unit read after a lone high surrogate
  char32_t held_unit_ = 0;
  char out_[4] = {};
  std::size_t out_next_ = 0;
  std::size_t out_end_ = 0;
};

}  // namespace

std::unique_ptr<InputFile> ReadAsText(std::unique_ptr<InputFile> file) {
  char mark[2];
  const std::size_t got = ReadFully(*file, mark, 2);
  if (got == 2 && (mark[0] == '\xFF' && mark[1] == '\xFE')) {
    return std::make_unique<Utf16Source>(std::move(file), false);
  }
  if (got == 2 && (mark[0] == '\xFE' && mark[1] == '\xFF')) {
    return std::make_unique<Utf16Source>(std::move(file), true);
  }
  return std::make_unique<PlainSource>(std::move(file), mark, got);
}

}  // namespace velmo
