#include "state/pattern_column.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace velmo {

char PatternColumn::MarkAt(std::int64_t i) const {
  if (i < placeholders_) return '_';
  const std::size_t word = 2 * static_cast<std::size_t>(i / 64);
  const std::uint64_t bit = std::uint64_t{1} << (i % 64);
  if ((words_[word + kBlankPlane] & bit) != 0) return ' ';
  return (words_[word + kOnePlane] & bit) != 0 ? '1' : '0';
}

void PatternColumn::GrowRoom(std::int64_t count) {
  CheckTextLength(length_ + count);
  // Twice the room, so that a column's growth costs linear time.
  std::int64_t room = room_ < 64 ? 64 : 2 * room_;
  while (room < length_ + count) room *= 2;
  const std::size_t words = 2 * static_cast<std::size_t>((room + 63) / 64);
  words_.resize(words, 0);
  room_ = room < kTextLimit ? room : kTextLimit;
}

std::string PatternColumn::NewestFirst() const {
  std::string text;
  text.resize(static_cast<std::size_t>(length_));
  for (std::int64_t i = 0; i < length_; ++i) {
    text[static_cast<std::size_t>(length_ - 1 - i)] = MarkAt(i);
  }
  return text;
}

namespace {

// Eight marks as text, newest leftmost: byte j of entry b is "0" or "1" as
// bit 7 - j of b.
constexpr auto kDigitBytes = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned j = 0; j < 8; ++j) {
      const std::uint64_t digit = '0' + ((b >> (7 - j)) & 1);
      table[b] |= digit << (8 * j);
    }
  }
  return table;
}();
// The same with 0xFF for each set bit: where the bytes are spaces.
constexpr auto kBlankBytes = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned j = 0; j < 8; ++j) {
      if (((b >> (7 - j)) & 1) != 0) table[b] |= std::uint64_t{0xFF} << (8 * j);
    }
  }
  return table;
}();

}  // namespace

std::uint64_t PatternColumn::Bits(int plane, std::int64_t i,
                                  std::int64_t count) const {
  const std::size_t word = 2 * static_cast<std::size_t>(i / 64);
  const unsigned shift = static_cast<unsigned>(i % 64);
  std::uint64_t bits = words_[word + static_cast<std::size_t>(plane)] >> shift;
  if (shift + static_cast<unsigned>(count) > 64) {
    bits |= words_[word + 2 + static_cast<std::size_t>(plane)] << (64 - shift);
  }
  return bits & ((std::uint64_t{1} << count) - 1);
}

void PatternColumn::NewestFirstTo(std::string& text, char space) const {
  text.resize(static_cast<std::size_t>(length_));
  WriteNewestFirst(text.data(), space);
}

void PatternColumn::WriteNewestFirst(char* text, char space) const {
  const std::int64_t n = length_;
  const std::uint64_t spaces =
      0x0101010101010101u * static_cast<unsigned char>(space);
  // The eight marks from index i on, whose bits are `ones` and `blanks`,
  // at their place: the newest leftmost, the oldest at n - 1 - i.
  const auto put_eight = [&](std::int64_t i, std::uint64_t ones,
                             std::uint64_t blanks) {
    const std::uint64_t blank_bytes = kBlankBytes[blanks];
    std::uint64_t bytes =
        (kDigitBytes[ones] & ~blank_bytes) | (spaces & blank_bytes);
    char* out = text + (n - 8 - i);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &bytes, 8);
    } else {
      for (int j = 0; j < 8; ++j, bytes >>= 8) {
        out[j] = static_cast<char>(bytes & 0xFF);
      }
    }
  };
  // Eight at a time, oldest first, each eight within one word; then the
  // newest eight again where the length is no multiple of eight.
  std::int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::size_t word = 2 * static_cast<std::size_t>(i / 64);
    const unsigned shift = static_cast<unsigned>(i % 64);
    put_eight(i, (words_[word + kOnePlane] >> shift) & 0xFF,
              (words_[word + kBlankPlane] >> shift) & 0xFF);
  }
  if (i < n && n >= 8) {
    put_eight(n - 8, Bits(kOnePlane, n - 8, 8), Bits(kBlankPlane, n - 8, 8));
  } else if (i < n) {
    // Fewer than eight in all.
    const std::uint64_t ones = Bits(kOnePlane, 0, n);
    const std::uint64_t blanks = Bits(kBlankPlane, 0, n);
    for (std::int64_t k = 0; k < n; ++k) {
      const char digit = static_cast<char>('0' + ((ones >> k) & 1));
      text[n - 1 - k] = ((blanks >> k) & 1) != 0 ? space : digit;
    }
  }
  // The placeholders, the oldest longs, stand rightmost; their bits are
  // clear.
  for (std::int64_t k = 0; k < placeholders_; ++k) text[n - 1 - k] = '_';
}

void PatternColumn::Clear() {
  // The room of an ordinary column stays, the bits used cleared; a large
  // one's is given back.
  constexpr std::size_t kKeptWords = 128;
  if (words_.size() > kKeptWords) {
    std::vector<std::uint64_t>().swap(words_);
    room_ = 0;
  } else {
    const std::size_t used = 2 * static_cast<std::size_t>((length_ + 63) / 64);
    std::fill(words_.begin(),
              words_.begin() + static_cast<std::ptrdiff_t>(used), 0);
  }
  length_ = placeholders_ = zeros_ = ones_ = newest_ones_ = 0;
  newest_one_index_ = -1;
  newest_ = '\0';
}

}  // namespace velmo
