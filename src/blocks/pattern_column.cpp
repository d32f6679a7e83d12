/*
 * Stores a column's marks oldest first and keeps its tallies as they arrive, so lookups from the
 * newest end need no search.
 */
#include "blocks/pattern_column.h"

#include <cassert>

#include "run/text.h"

namespace velmo {

void PatternColumn::Put(char mark, std::int64_t count) {
  assert(mark == '0' || mark == '1' || mark == ' ' || mark == '_');
  if (count <= 0) return;
  CheckTextLength(length() + count);
  marks_.append(static_cast<std::size_t>(count), mark);
  if (mark == '0') {
    zeros_ += count;
    // A space or "_" does not end the run of ones; a zero does.
    newest_ones_ = 0;
  } else if (mark == '1') {
    ones_ += count;
    newest_ones_ += count;
    newest_one_index_ = length() - 1;
  }
}

char PatternColumn::NthNewest(std::int64_t n) const {
  if (n < 1 || n > length()) return '\0';
  return marks_[static_cast<std::size_t>(length() - n)];
}

std::int64_t PatternColumn::FirstOnePosition() const {
  // After marks 1, 0, 0 the index is 0 and the length 3, giving 3.
  return newest_one_index_ < 0 ? 0 : length() - newest_one_index_;
}

std::string PatternColumn::NewestFirst() const {
  return std::string(marks_.rbegin(), marks_.rend());
}

}  // namespace velmo
