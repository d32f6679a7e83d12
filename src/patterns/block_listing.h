// The listing: for each closed block, a heading, a grid of its instruction
// longs against its variants ("x" runs the long, "." skips it, a blank takes
// no part), one line per variant with what its constant means for the
// EXECF or SKIPF that uses it, and the block's messages at their lines; at
// the end a block left open, and the statistics. Messages of no block stand
// where they come, between the blocks.
#ifndef VELMO_PATTERNS_BLOCK_LISTING_H_
#define VELMO_PATTERNS_BLOCK_LISTING_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "state/listing_recorder.h"
#include "state/run_state.h"

namespace velmo {

// The room that the listing's grids use again, block after block.
struct GridRoom {
  std::string cells;  // by row, then variant
  std::string flags;  // one a variant
  std::string piece;  // a line put together before it is written
};

// The observer that writes the listing: it records each instruction line
// and message of the open block, and lists the block from its result.
class BlockListing : public RunObserver {
 public:
  BlockListing(std::unique_ptr<OutputFile> file, bool colour);

  void InstructionLine(RunState& state,
                       const InstructionLineEvent& line) override;
  void Message(RunState& state, const MessageEvent& message) override;
  void BlockClosed(RunState& state, const BlockResult& result) override;

  // What the listing holds after the last block, then the run's
  // `statistics` lines; `last_line` is the source's last line.
  void Finish(RunState& state, std::int64_t last_line,
              const std::vector<std::string>& statistics);
  // Puts the whole listing in place.
  void Commit();
  const ListingRecorder& recorder() const { return recorder_; }

 private:
  ListingRecorder recorder_;
  GridRoom grid_room_;
};

// The number that the "0" and "1" characters of `digits` (newest first,
// others passed over) write in binary, as a Spin2 hexadecimal number: "$"
// and at least one digit.
void AppendHexValue(std::string& out, std::string_view digits);
// The same written at `out`, which has room for digits.size() / 4 + 2
// bytes; gives its end.
char* PutHexValue(char* out, std::string_view digits);

// The label that a source line defines: its first word when the line
// begins with a letter, "_" or "."; empty otherwise.
std::string_view LineLabel(std::string_view text);

}  // namespace velmo

#endif  // VELMO_PATTERNS_BLOCK_LISTING_H_
