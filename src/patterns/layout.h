// The layout of constant lines: the name at name.column, "=" at
// equal.column, the value at value.column and, with show.bits on, a bit
// count comment at bits.column. Columns are reached with tab characters to
// tab stops every tab.size columns, or with spaces alone when tab.size is 0.
#ifndef VELMO_PATTERNS_LAYOUT_H_
#define VELMO_PATTERNS_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/output_sink.h"
#include "state/block_result.h"
#include "state/settings.h"

namespace velmo {

struct Pad {
  std::string text;     // the spaces or tabs to append
  std::int64_t column;  // the new current column
};

// The pad that takes a line whose current column is `current` on to
// `target`. The current column is the layout's own reckoning, not the
// line's length. Throws "Illegal function call" when it needs tab stops and
// `tab_size` is negative.
Pad PadToColumn(std::int64_t current, std::int64_t target,
                std::int64_t tab_size);

// A block's constant and zero-bits lines, built one after the other in
// place in the output's buffer. A constant line is the pattern name between
// name.prefix and name.suffix, "=", and the value text between the value
// affixes; a zero-bits line the pattern name between the zero-bits
// affixes, "=" and the count. What stands around the pattern name (the
// pads, the affixes, "=") depends only on its length: it is worked out for
// a name whose length differs from the line of the same kind before, and
// copied for the others, each line's room taken at once. A line past the
// text limit throws "Illegal function call", as does a negative tab.size
// where a tab stop is needed; show.bits with a bits.column that rounds
// outside the integer range throws "Overflow".
class ConstantLines {
 public:
  // `room` keeps what the lines of earlier blocks worked out with the
  // same settings.
  ConstantLines(OutputSink& output, const Settings& settings,
                LineLayoutRoom& room)
      : output_(output),
        settings_(settings),
        text_(output.OpenLine()),
        room_(room) {}

  // A constant line up to its value text. Gives where the value text goes,
  // with room for `value_room` bytes; the caller writes it there and calls
  // FinishConstant with its length before anything else is written.
  char* StartConstant(std::string_view pattern_name, std::size_t value_room);
  // The value suffix, the bits comment with show.bits on, the line end.
  void FinishConstant(std::size_t value_size);
  void WriteZeroBits(std::string_view pattern_name, std::int64_t zero_count);
  void WriteEmptyLine();

  // Where the name with its affixes and the value text of the line last
  // started begin in the output (OutputSink::Position).
  std::uint64_t name_position() const { return Position(name_at_); }
  std::uint64_t value_position() const { return Position(value_at_); }

 private:
  // What stands around the pattern name in one kind of line; the value
  // prefix is empty in a zero-bits line.
  struct Affixes {
    std::string_view prefix, suffix, value_prefix;
  };
  // The line up to its value, with room for `tail_room` more bytes after
  // it; gives where the room begins.
  char* StartLine(AroundName& around, const Affixes& affixes,
                  std::string_view pattern_name, std::size_t tail_room);
  // Works `around` out for the name, building the line up to its value.
  void WorkOut(AroundName& around, const Affixes& affixes,
               std::string_view pattern_name);
  // Ends the line at `end`, which the line's room holds, with CR LF.
  void EndLine(char* end);
  // The output position of byte `at` of the buffer when the line began.
  std::uint64_t Position(std::size_t at) const { return buffer_position_ + at; }

  OutputSink& output_;
  const Settings& settings_;
  std::string& text_;
  LineLayoutRoom& room_;
  const Affixes constant_{settings_.name_prefix, settings_.name_suffix,
                          settings_.value_prefix};
  const Affixes zero_bits_{
      settings_.zerobits_prefix, settings_.zerobits_suffix, {}};
  std::size_t line_at_ = 0;  // where the line being built begins
  // The output position of the buffer's first byte when the line began.
  std::uint64_t buffer_position_ = 0;
  std::size_t name_at_ = 0;
  std::size_t value_at_ = 0;
  // The column of the line's value, as the layout reckons it.
  std::int64_t value_column_ = 0;
};

}  // namespace velmo

#endif  // VELMO_PATTERNS_LAYOUT_H_
