// The layout of constant lines: the name at name.column, "=" at
// equal.column, the value at value.column and, with show.bits on, a bit
// count comment at bits.column. Columns are reached with tab characters to
// tab stops every tab.size columns, or with spaces alone when tab.size is 0.
#ifndef VELMO_PATTERNS_LAYOUT_H_
#define VELMO_PATTERNS_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "io/output_sink.h"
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
// place in the output's buffer. What stands between a name and its value
// (the pads and "=") depends only on the name's length: it is worked out
// for a name whose length differs from the line before's, and copied for
// the others, the line's room taken at once. The failures are those of
// WriteConstantLine below.
class ConstantLines {
 public:
  ConstantLines(OutputSink& output, const Settings& settings)
      : output_(output), settings_(settings), text_(output.OpenLine()) {}

  // A constant line up to its value text: the name, joined from its
  // pieces, "=" and the value prefix. Gives where the value text goes, with
  // room for `value_room` bytes; the caller writes it there and calls
  // FinishConstant with its length before anything else is written.
  char* StartConstant(std::initializer_list<std::string_view> name,
                      std::size_t value_room);
  // The value suffix, the bits comment with show.bits on, the line end.
  void FinishConstant(std::size_t value_size);
  // A zero-bits line.
  void WriteZeroBits(std::initializer_list<std::string_view> name,
                     std::int64_t zero_count);
  // An empty line.
  void WriteEmptyLine();

  // Where the name and the value text of the line last written begin in
  // the output's buffer.
  std::size_t name_at() const { return name_at_; }
  std::size_t value_at() const { return value_at_; }

 private:
  // The line up to value.column, with room for `tail_room` more bytes
  // after it; gives where the room begins.
  char* StartLine(std::initializer_list<std::string_view> name,
                  std::size_t tail_room);
  // Ends the line at `end`, which the line's room holds, with CR LF.
  void EndLine(char* end);

  OutputSink& output_;
  const Settings& settings_;
  std::string& text_;
  std::size_t line_at_ = 0;  // where the line being built begins
  std::size_t name_at_ = 0;
  std::size_t prefix_at_ = 0;  // where its value prefix begins
  std::size_t value_at_ = 0;
  // The column that the line start reached at value.column.
  std::int64_t value_column_ = 0;
  // The pad before a name, once the first line has worked it out.
  bool pad_known_ = false;
  std::string name_pad_;
  // What followed the last name of `name_length_` bytes, and the column it
  // reached; -1 before the first.
  std::int64_t name_length_ = -1;
  std::string after_name_;
  std::int64_t after_name_column_ = 0;
};

// The constant line of a skip pattern, whose name carries its affixes
// already. Throws "Overflow" when show.bits is
// on and bits.column rounds outside the integer range, and "Illegal function
// call" past the text limit.
void WriteConstantLine(OutputSink& output, const Settings& settings,
                       std::string_view constant_name,
                       std::string_view value_text);
// The zero-bits line: name, "=" and the count, with no value affixes and no
// bits comment.
void WriteZeroBitsLine(OutputSink& output, const Settings& settings,
                       std::string_view zero_bits_name,
                       std::int64_t zero_count);

}  // namespace velmo

#endif  // VELMO_PATTERNS_LAYOUT_H_
