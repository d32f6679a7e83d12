#include "patterns/layout.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "base/failure.h"
#include "base/numbers.h"
#include "base/text.h"

namespace velmo {

namespace {

// A pad as a count of one byte, and the column it leads to.
struct PadRun {
  std::int64_t count;
  char byte;
  std::int64_t column;
};

[[noreturn]] void FailNegativeTabSize(std::int64_t tab_size,
                                      const Place* set_at) {
  CountBuffer number;
  RunFailure failure(kIllegalFunctionCall, "",
                     "tab.size is " + std::string(CountText(tab_size, number)) +
                         "; it must be 0 or more");
  if (set_at != nullptr) failure.About(*set_at);
  throw failure;
}

// `set_at` is the settings line that set tab.size, for the cause of a
// negative one; null or line 0 when it is not known.
PadRun PadRunToColumn(std::int64_t current, std::int64_t target,
                      std::int64_t tab_size, const Place* set_at = nullptr) {
  const std::int64_t distance = target - current;
  if (distance <= 1) {
    if (target > 1 || (current > 1 && distance < 1)) {
      return {1, ' ', current + 1};
    }
    return {0, ' ', current};
  }
  // The two modes leave the current column at different places, and the
  // callers rely on it: spaces stop one short of the target (the next piece
  // is reckoned to start one further on), tab stops land on it.
  if (tab_size == 0) {
    CheckTextLength(distance - 1);
    return {distance - 1, ' ', target - 1};
  }
  if (tab_size < 0) FailNegativeTabSize(tab_size, set_at);
  // Remainders of truncating division keep the sign of the dividend.
  const std::int64_t a = target - 1;
  const std::int64_t b = current - 1;
  const std::int64_t b_rest = b % tab_size;
  std::int64_t n = (a - a % tab_size) - (b - b_rest);
  if (b_rest == tab_size - 1) n -= tab_size;
  const std::int64_t count = n >= tab_size ? n / tab_size : distance;
  CheckTextLength(count);
  return {count, n >= tab_size ? '\t' : ' ', target};
}

}  // namespace

Pad PadToColumn(std::int64_t current, std::int64_t target,
                std::int64_t tab_size) {
  const PadRun pad = PadRunToColumn(current, target, tab_size);
  return {std::string(static_cast<std::size_t>(pad.count), pad.byte),
          pad.column};
}

namespace {

// Appends a piece of a few bytes, as the affixes and pads mostly are.
void AppendPiece(std::string& text, std::string_view piece) {
  if (piece.size() == 1) {
    text.push_back(piece[0]);
  } else if (!piece.empty()) {
    text.append(piece);
  }
}

// Builds one output line at the end of `text`, from `start` on, keeping the
// current column as the layout reckons it, and the text limit for the line.
class LineBuilder {
 public:
  LineBuilder(const Settings& settings, std::string& text, std::size_t start)
      : settings_(settings), text_(text), start_(start) {}

  // Empty pads and pieces, as the default affixes are, append nothing.
  void PadTo(std::int64_t target) {
    const PadRun pad = PadRunToColumn(column_, target, settings_.tab_size,
                                      &settings_.tab_size_line);
    Grow(pad.count);
    if (pad.count == 1) {
      text_.push_back(pad.byte);
    } else if (pad.count > 0) {
      text_.append(static_cast<std::size_t>(pad.count), pad.byte);
    }
    column_ = pad.column;
  }
  void Add(std::string_view piece) {
    Grow(Length(piece));
    AppendPiece(text_, piece);
  }
  void SetColumn(std::int64_t column) { column_ = column; }
  std::int64_t column() const { return column_; }

  // From the end of a name of `name_length` bytes: "=" at equal.column and
  // the pad that brings the line to value.column.
  void PadAfterName(std::int64_t name_length) {
    SetColumn(name_length + settings_.name_column - 1);
    PadTo(settings_.equal_column);
    Add("=");
    SetColumn(column_ + 1);
    PadTo(settings_.value_column);
  }

 private:
  void Grow(std::int64_t by) {
    CheckTextLength(static_cast<std::int64_t>(text_.size() - start_) + by);
  }

  const Settings& settings_;
  std::string& text_;
  const std::size_t start_;
  std::int64_t column_ = 0;
};

std::int64_t BitCount(std::string_view value_text) {
  return std::count(value_text.begin(), value_text.end(), '0') +
         std::count(value_text.begin(), value_text.end(), '1');
}

// Copies a piece of a few bytes, as names, affixes and pads mostly are,
// without a call for it.
inline char* CopyPiece(char* out, std::string_view piece) {
  const std::size_t n = piece.size();
  const char* from = piece.data();
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8)
      std::memcpy(out + i, from + i, 8);
    std::memcpy(out + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, from, 4);
    std::memcpy(out + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    out[0] = from[0];
    out[n / 2] = from[n / 2];
    out[n - 1] = from[n - 1];
  }
  return out + n;
}

// The room of `n` more bytes at the end of `text`.
inline char* Room(std::string& text, std::size_t n) {
  const std::size_t at = text.size();
  text.resize(at + n);
  return text.data() + at;
}

}  // namespace

void ConstantLines::WorkOut(AroundName& around, const Affixes& affixes,
                            std::string_view pattern_name) {
  LineBuilder line(settings_, text_, line_at_);
  line.PadTo(settings_.name_column);
  name_at_ = text_.size();
  line.Add(affixes.prefix);
  line.Add(pattern_name);
  line.Add(affixes.suffix);
  const std::size_t name_end = text_.size();
  line.PadAfterName(static_cast<std::int64_t>(name_end - name_at_));
  around.column = line.column();
  line.Add(affixes.value_prefix);
  around.before.assign(text_, line_at_,
                       name_at_ - line_at_ + affixes.prefix.size());
  around.after.assign(text_, name_end - affixes.suffix.size());
  around.name_length = static_cast<std::int64_t>(pattern_name.size());
}

char* ConstantLines::StartLine(AroundName& around, const Affixes& affixes,
                               std::string_view pattern_name,
                               std::size_t tail_room) {
  line_at_ = text_.size();
  buffer_position_ = output_.Position() - line_at_;
  if (static_cast<std::int64_t>(pattern_name.size()) != around.name_length) {
    WorkOut(around, affixes, pattern_name);
    value_column_ = around.column;
    return Room(text_, tail_room);
  }
  // The same lengths as the line that worked it out, which passed every
  // check that this line would make.
  value_column_ = around.column;
  char* out = Room(text_, around.before.size() + pattern_name.size() +
                              around.after.size() + tail_room);
  name_at_ = line_at_ + around.before.size() - affixes.prefix.size();
  out = CopyPiece(out, around.before);
  out = CopyPiece(out, pattern_name);
  return CopyPiece(out, around.after);
}

void ConstantLines::EndLine(char* end) {
  end[0] = '\r';
  end[1] = '\n';
  text_.resize(static_cast<std::size_t>(end + 2 - text_.data()));
  output_.LineWritten();
}

char* ConstantLines::StartConstant(std::string_view pattern_name,
                                   std::size_t value_room) {
  char* const value = StartLine(room_.constant, constant_, pattern_name,
                                value_room + settings_.value_suffix.size() + 2);
  value_at_ = static_cast<std::size_t>(value - text_.data());
  return value;
}

void ConstantLines::FinishConstant(std::size_t value_size) {
  const Settings& s = settings_;
  char* const value_end = text_.data() + value_at_ + value_size;
  char* const end = CopyPiece(value_end, s.value_suffix);
  const std::size_t line_end = static_cast<std::size_t>(end - text_.data());
  CheckTextLength(static_cast<std::int64_t>(line_end - line_at_));
  if (!s.show_bits) {
    EndLine(end);
    return;
  }
  text_.resize(line_end);
  LineBuilder line(s, text_, line_at_);
  // With tabs the current column was the value's first column, so the
  // value ends at column + length - 1; with spaces it was one short of it,
  // and one more makes up for that.
  const std::int64_t value_length =
      static_cast<std::int64_t>(line_end - value_at_ + s.value_prefix.size());
  line.SetColumn(value_length + value_column_ - 1 + (s.tab_size == 0 ? 1 : 0));
  line.PadTo(RoundToInteger(s.bits_column));
  line.Add(s.comment_string);
  const std::int64_t bits =
      BitCount(std::string_view(text_.data() + value_at_, value_size));
  if (bits < 10) line.Add(" ");
  line.Add(IntText(bits));
  EndLine(Room(text_, 2));
}

void ConstantLines::WriteZeroBits(std::string_view pattern_name,
                                  std::int64_t zero_count) {
  CountBuffer count;
  const std::string_view digits = CountText(zero_count, count);
  char* const end = CopyPiece(
      StartLine(room_.zero_bits, zero_bits_, pattern_name, digits.size() + 2),
      digits);
  CheckTextLength(static_cast<std::int64_t>(
      static_cast<std::size_t>(end - text_.data()) - line_at_));
  EndLine(end);
}

void ConstantLines::WriteEmptyLine() { EndLine(Room(text_, 2)); }

}  // namespace velmo
