#include "state/pattern_column.h"

namespace velmo {

std::int64_t PatternColumn::FirstOnePosition() const {
  return newest_one_index_ < 0 ? 0 : length() - newest_one_index_;
}

std::string PatternColumn::NewestFirst() const {
  return std::string(marks_.rbegin(), marks_.rend());
}

}  // namespace velmo
