/*
 * Lines that counted longs pile up in stores shared by all blocks. When a block closes, those from
 * block_start_ on become its range, recorded beside its named variants. block_start_ then moves to
 * the end, where the next block begins.
 */
#include "state/counted_blocks.h"

#include "io/compiler_listing.h"
#include "state/run_state.h"

namespace velmo {
namespace {

// The longs before a column's first mark: its placeholders.
std::int64_t Placeholders(const PatternColumn& column) {
  std::int64_t n = 0;
  // Starts at the oldest mark: with two placeholders and three marks after them it asks for 5, 4
  // and 3, and gives 2.
  while (n < column.length() && column.NthNewest(column.length() - n) == '_') {
    ++n;
  }
  return n;
}

}  // namespace

void CountedBlocks::InstructionLine(RunState& state,
                                    const InstructionLineEvent& line) {
  if (line.longs == 0) return;
  std::uint64_t comment_hash = 0;
  const std::string_view code =
      ListingCodeOf(line.text, scratch_, comment_hash);
  // An offset, not a view, since codes_ may move its bytes as it grows.
  const std::size_t code_start = codes_.size();
  codes_.append(code);
  lines_.push_back(
      {state.place.line, line.longs, comment_hash, code_start, code.size()});
}

void CountedBlocks::BlockClosed(RunState& state, const BlockResult& result) {
  CountedBlock counted{
      result.mode == BlockMode::kExecf, block_start_, lines_.size(), {}};
  for (const VariantResult& variant : result.variants()) {
    // A label's later columns write constants of no name of their own.
    if (variant.pattern_name.empty()) continue;
    const PatternColumn& marks = state.block.columns[variant.column].marks;
    counted.variants.push_back({std::string(variant.constant_name),
                                Placeholders(marks), marks.length()});
  }
  // A block without counted lines has no first line to read here.
  if (feed_ != nullptr && block_start_ < lines_.size()) {
    feed_->Keep(lines_[block_start_].line, lines_.back().line);
  }
  blocks_.push_back(std::move(counted));
  block_start_ = lines_.size();
}

}  // namespace velmo
