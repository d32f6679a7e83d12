// The marks that one annotation column has recorded in a block, one per
// instruction long: "0" executes, "1" skips, " " takes no part, "_" stands
// for a long before the column's first mark. The marks are kept oldest first
// with running counts, so that recording a mark and every test made after it
// cost no rescan; the newest-first text is produced once, at block end.
#ifndef VELMO_STATE_PATTERN_COLUMN_H_
#define VELMO_STATE_PATTERN_COLUMN_H_

#include <cstdint>
#include <string>

#include "base/check.h"
#include "base/text.h"

namespace velmo {

class PatternColumn {
 public:
  bool empty() const { return marks_.empty(); }
  std::int64_t length() const {
    return static_cast<std::int64_t>(marks_.size());
  }

  // Records `count` copies of `mark` as the newest longs. Throws "Illegal
  // function call" when the column would pass the text limit.
  // Inlined where it is called, once per column and line.
  [[gnu::always_inline]] void Put(char mark, std::int64_t count) {
    VELMO_DCHECK(mark == '0' || mark == '1' || mark == ' ' || mark == '_');
    if (count <= 0) return;
    CheckTextLength(length() + count);
    if (count == 1) {
      marks_.push_back(mark);
    } else {
      marks_.append(static_cast<std::size_t>(count), mark);
    }
    // The counts without a branch on the mark, which a processor cannot
    // guess: the marks of a column come in no order.
    const std::int64_t zero = mark == '0';
    const std::int64_t one = mark == '1';
    zeros_ += zero * count;
    ones_ += one * count;
    newest_ones_ = (newest_ones_ + one * count) * (1 - zero);
    newest_one_index_ = one != 0 ? length() - 1 : newest_one_index_;
  }

  // The character at 1-based position `n` of the newest-first text; '\0'
  // when the column is shorter.
  char NthNewest(std::int64_t n) const {
    if (n < 1 || n > length()) return '\0';
    return marks_[static_cast<std::size_t>(length() - n)];
  }
  char Newest() const { return NthNewest(1); }

  std::int64_t zeros() const { return zeros_; }
  std::int64_t ones() const { return ones_; }
  std::int64_t digits() const { return zeros_ + ones_; }
  // How many of the newest "0"/"1" characters, spaces passed over, are "1".
  std::int64_t newest_ones() const { return newest_ones_; }

  // 1-based position of the leftmost "1" in the newest-first text; 0 when
  // the column holds none.
  std::int64_t FirstOnePosition() const;

  // The column as it reads in a pattern value: newest long leftmost.
  std::string NewestFirst() const;
  // The same, into `text`, whose room is used again, with each " " as
  // `space`.
  void NewestFirstTo(std::string& text, char space) const {
    const std::size_t n = marks_.size();
    text.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const char mark = marks_[n - 1 - i];
      text[i] = mark == ' ' ? space : mark;
    }
  }

 private:
  std::string marks_;  // oldest first
  std::int64_t zeros_ = 0;
  std::int64_t ones_ = 0;
  std::int64_t newest_ones_ = 0;
  std::int64_t newest_one_index_ = -1;  // in marks_, -1 when there is none
};

}  // namespace velmo

#endif  // VELMO_STATE_PATTERN_COLUMN_H_
