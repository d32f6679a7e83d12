// The block end: every column that a label owns becomes one skip-pattern
// constant, followed by the zero-bits constants when the block asks for
// them. The block's result is computed once, written, and shown to the
// observers; then the block state is cleared for the next block.
#ifndef VELMO_PATTERNS_CLOSE_BLOCK_H_
#define VELMO_PATTERNS_CLOSE_BLOCK_H_

#include <cstdint>
#include <string>

#include "state/run_state.h"

namespace velmo {

// Writes the block's constants, tells the observers, and clears the block.
void CloseBlock(RunState& state);

// The value text of a column under show.underscores and
// show.trailingzeroes; `smallest_one` is the block's smallest one position.
// A text left without any "0" or "1" is "0", so that it stays a number.
std::string ValueText(const PatternColumn& column, const Settings& settings,
                      std::int64_t smallest_one);

}  // namespace velmo

#endif  // VELMO_PATTERNS_CLOSE_BLOCK_H_
