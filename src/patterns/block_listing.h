// The listing: for each closed block, a heading, a grid of its instruction
// longs against its variants ("x" runs the long, "." skips it, a blank takes
// no part), one line per variant with what its constant means for the
// EXECF or SKIPF that uses it, and the block's messages at their lines; at
// the end a block left open, and the statistics. Messages of no block stand
// where they come, between the blocks.
#ifndef VELMO_PATTERNS_BLOCK_LISTING_H_
#define VELMO_PATTERNS_BLOCK_LISTING_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"

namespace velmo {

// The block that CloseBlock has just written, before its state is cleared;
// `smallest_one` is the block's smallest one position, `closing_line` the
// line that closed it. Forgets the block's rows and messages.
void ListBlock(RunState& state, std::int64_t smallest_one,
               std::int64_t closing_line);

// What the listing holds after the last block, then the run's
// `statistics` lines; `last_line` is the source's last line.
void FinishListing(RunState& state, std::int64_t last_line,
                   const std::vector<std::string>& statistics);

// The number that the "0" and "1" characters of `digits` (newest first,
// others passed over) write in binary, as a Spin2 hexadecimal number: "$"
// and at least one digit.
void AppendHexValue(std::string& out, std::string_view digits);

// The label that a source line defines: its first word when the line
// begins with a letter, "_" or "."; empty otherwise.
std::string_view LineLabel(std::string_view text);

}  // namespace velmo

#endif  // VELMO_PATTERNS_BLOCK_LISTING_H_
