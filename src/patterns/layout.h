// The layout of constant lines: the name at name.column, "=" at
// equal.column, the value at value.column and, with show.bits on, a bit
// count comment at bits.column. Columns are reached with tab characters to
// tab stops every tab.size columns, or with spaces alone when tab.size is 0.
#ifndef VELMO_PATTERNS_LAYOUT_H_
#define VELMO_PATTERNS_LAYOUT_H_

#include <cstdint>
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
