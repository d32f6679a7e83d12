// The marks that one annotation column has recorded in a block, one per
// instruction long: "0" executes, "1" skips, " " takes no part, "_" stands
// for a long before the column's first mark. The marks are kept oldest first
// as bits in machine words, two planes of them (a "1", a " "), with running
// counts, so that recording a mark and every test made after it cost no
// rescan; the "_" marks are the column's first longs and are only counted.
// The newest-first text is drawn from the bits once, at block end.
#ifndef VELMO_STATE_PATTERN_COLUMN_H_
#define VELMO_STATE_PATTERN_COLUMN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/check.h"
#include "base/text.h"

namespace velmo {

class PatternColumn {
 public:
  bool empty() const { return length_ == 0; }
  std::int64_t length() const { return length_; }

  // Records `count` copies of `mark` as the newest longs; "_" only while
  // the column holds nothing else. Throws "Illegal function call" when the
  // column would pass the text limit.
  void Put(char mark, std::int64_t count) {
    VELMO_DCHECK(mark == '0' || mark == '1' || mark == ' ' || mark == '_');
    VELMO_DCHECK(mark != '_' || length_ == placeholders_);
    if (count <= 0) return;
    switch (mark) {
      case '0':
        PutZeros(count);
        break;
      case '1':
        PutOnes(count);
        break;
      case ' ':
        PutBlanks(count);
        break;
      default:
        Grow(count);
        placeholders_ += count;
        length_ += count;
        newest_ = '_';
        break;
    }
  }
  // Put for one mark, `count` at least 1.
  void PutZeros(std::int64_t count) {
    Grow(count);
    length_ += count;
    zeros_ += count;
    newest_ones_ = 0;
    newest_ = '0';
  }
  void PutOnes(std::int64_t count) {
    Grow(count);
    SetBits(kOnePlane, count);
    length_ += count;
    ones_ += count;
    newest_ones_ += count;
    newest_one_index_ = length_ - 1;
    newest_ = '1';
  }
  void PutBlanks(std::int64_t count) {
    Grow(count);
    SetBits(kBlankPlane, count);
    length_ += count;
    newest_ = ' ';
  }

  // The character at 1-based position `n` of the newest-first text; '\0'
  // when the column is shorter.
  char NthNewest(std::int64_t n) const {
    if (n < 1 || n > length_) return '\0';
    return MarkAt(length_ - n);
  }
  // The newest mark; '\0' when the column is empty.
  char Newest() const { return newest_; }

  std::int64_t zeros() const { return zeros_; }
  std::int64_t ones() const { return ones_; }
  std::int64_t digits() const { return zeros_ + ones_; }
  // How many of the newest "0"/"1" characters, spaces passed over, are "1".
  std::int64_t newest_ones() const { return newest_ones_; }

  // 1-based position of the leftmost "1" in the newest-first text; 0 when
  // the column holds none.
  std::int64_t FirstOnePosition() const {
    return newest_one_index_ < 0 ? 0 : length_ - newest_one_index_;
  }

  // The column as it reads in a pattern value: newest long leftmost.
  std::string NewestFirst() const;
  // The same, into `text`, whose room is used again, with each " " as
  // `space`.
  void NewestFirstTo(std::string& text, char space) const;
  // The same, the length() bytes written from `out` on.
  void WriteNewestFirst(char* out, char space) const;

  // Empties the column and keeps its words for the next block.
  void Clear();

 private:
  static constexpr int kOnePlane = 0;
  static constexpr int kBlankPlane = 1;

  // The mark of the long at 0-based index `i`, oldest first.
  char MarkAt(std::int64_t i) const;
  // The bits of `plane` for the `count` (1 to 8) longs from index `i` on,
  // the oldest lowest; all of them lie in the column.
  std::uint64_t Bits(int plane, std::int64_t i, std::int64_t count) const;
  // Makes room for `count` more longs, their bits clear.
  void Grow(std::int64_t count) {
    if (length_ + count > room_) GrowRoom(count);
  }
  void GrowRoom(std::int64_t count);
  // Sets the bits of `plane` for the `count` longs from length_ on.
  void SetBits(int plane, std::int64_t count) {
    std::uint64_t from = static_cast<std::uint64_t>(length_);
    std::uint64_t left = static_cast<std::uint64_t>(count);
    while (left > 0) {
      const std::uint64_t offset = from % 64;
      const std::uint64_t n = left < 64 - offset ? left : 64 - offset;
      const std::uint64_t bits =
          n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1);
      words_[2 * static_cast<std::size_t>(from / 64) +
             static_cast<std::size_t>(plane)] |= bits << offset;
      from += n;
      left -= n;
    }
  }

  // Word 2k holds the "1" bits of longs 64k to 64k + 63, word 2k + 1 their
  // " " bits; a long with neither is a "0" or, below placeholders_, a "_".
  std::vector<std::uint64_t> words_;
  // The longs that the words hold, at most the text limit.
  std::int64_t room_ = 0;
  std::int64_t length_ = 0;
  std::int64_t placeholders_ = 0;
  std::int64_t zeros_ = 0;
  std::int64_t ones_ = 0;
  std::int64_t newest_ones_ = 0;
  std::int64_t newest_one_index_ = -1;  // -1 when there is none
  char newest_ = '\0';
};

}  // namespace velmo

#endif  // VELMO_STATE_PATTERN_COLUMN_H_
