#include "patterns/layout.h"

#include <algorithm>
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

// Builds one output line at the end of `text`, keeping the current column
// as the layout reckons it, and the text limit for the line.
class LineBuilder {
 public:
  LineBuilder(const Settings& settings, std::string& text)
      : settings_(settings), text_(text), start_(text.size()) {}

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
    if (!piece.empty()) text_.append(piece);
  }
  void SetColumn(std::int64_t column) { column_ = column; }
  std::int64_t column() const { return column_; }

  // Adds the pieces one after the other; gives their joined length.
  std::int64_t AddJoined(std::initializer_list<std::string_view> pieces) {
    std::int64_t length = 0;
    for (std::string_view piece : pieces) {
      Add(piece);
      length += Length(piece);
    }
    return length;
  }

  // The name, joined from its pieces, at name.column; "=" at equal.column;
  // and the pad that brings the line to value.column.
  void StartLine(std::initializer_list<std::string_view> name) {
    PadTo(settings_.name_column);
    SetColumn(AddJoined(name) + settings_.name_column - 1);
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

void BuildConstantLine(std::string& text, const Settings& s,
                       std::string_view constant_name,
                       std::string_view value_text) {
  LineBuilder line(s, text);
  line.StartLine({constant_name});
  const std::int64_t value_length =
      line.AddJoined({s.value_prefix, value_text, s.value_suffix});
  // With tabs the current column was the value's first column, so the value
  // ends at column + length - 1; with spaces it was one short of it, and one
  // more makes up for that.
  line.SetColumn(value_length + line.column() - 1 + (s.tab_size == 0 ? 1 : 0));

  if (s.show_bits) {
    line.PadTo(RoundToInteger(s.bits_column));
    line.Add(s.comment_string);
    const std::int64_t bits = BitCount(value_text);
    if (bits < 10) line.Add(" ");
    line.Add(IntText(bits));
  }
}

void BuildZeroBitsLine(std::string& text, const Settings& settings,
                       std::string_view zero_bits_name,
                       std::int64_t zero_count) {
  LineBuilder line(settings, text);
  line.StartLine({zero_bits_name});
  CountBuffer count;
  line.Add(CountText(zero_count, count));
}

}  // namespace

// Both built in place in the output's buffer.
void WriteConstantLine(OutputSink& output, const Settings& settings,
                       std::string_view constant_name,
                       std::string_view value_text) {
  BuildConstantLine(output.OpenLine(), settings, constant_name, value_text);
  output.FinishLine();
}

void WriteZeroBitsLine(OutputSink& output, const Settings& settings,
                       std::string_view zero_bits_name,
                       std::int64_t zero_count) {
  BuildZeroBitsLine(output.OpenLine(), settings, zero_bits_name, zero_count);
  output.FinishLine();
}

}  // namespace velmo
