// What velmo counted in each closed block, kept for --against: the longs of
// every line that counted, and per variant its constant and the longs its
// pattern covers. An observer of the run, chosen only with --against.
#ifndef VELMO_STATE_COUNTED_BLOCKS_H_
#define VELMO_STATE_COUNTED_BLOCKS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/selection_feed.h"
#include "state/block_result.h"
#include "state/run_observer.h"

namespace velmo {

struct CountedLine {
  std::int64_t line;
  std::int64_t longs;
  // ListingCommentHash of the line as written.
  std::uint64_t comment_hash;
  // Its code (ListingCode), in CountedBlocks::codes().
  std::size_t code_start;
  std::size_t code_size;
};

struct CountedVariant {
  std::string constant;     // the constant's name, as written
  std::int64_t first_long;  // the block's long of its first mark
  std::int64_t end_long;    // the long after its last mark
};

struct CountedBlock {
  bool execf;
  // Its lines: CountedBlocks::lines()[first_line, end_line).
  std::size_t first_line;
  std::size_t end_line;
  std::vector<CountedVariant> variants;
};

class CountedBlocks : public RunObserver {
 public:
  // `feed`, when given, is handed each block's lines, from its first
  // counted line to its last, as the block closes.
  explicit CountedBlocks(SelectionFeed* feed = nullptr) : feed_(feed) {}

  void InstructionLine(RunState& state,
                       const InstructionLineEvent& line) override;
  void BlockClosed(RunState& state, const BlockResult& result) override;
  bool ObservesMessages() const override { return false; }

  const std::vector<CountedLine>& lines() const { return lines_; }
  const std::vector<CountedBlock>& blocks() const { return blocks_; }
  std::string_view Code(const CountedLine& line) const {
    return std::string_view(codes_).substr(line.code_start, line.code_size);
  }

 private:
  std::vector<CountedLine> lines_;
  std::vector<CountedBlock> blocks_;
  std::string codes_;            // the code of every line, one after the other
  std::size_t block_start_ = 0;  // the open block's first line
  std::string scratch_;
  SelectionFeed* feed_;
};

}  // namespace velmo

#endif  // VELMO_STATE_COUNTED_BLOCKS_H_
