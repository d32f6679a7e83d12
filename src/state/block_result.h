// What a closed block writes, computed once at its end: per variant (each
// annotation column that a label owns, in column order) its names, its
// value text, its counts and where the instruction that uses it must stand.
// The output file and the listing both render this value; neither derives
// anything from the block state itself.
#ifndef VELMO_STATE_BLOCK_RESULT_H_
#define VELMO_STATE_BLOCK_RESULT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/block_state.h"

namespace velmo {

// The names and the value text are found only when there are observers to
// tell of the block.
struct VariantResult {
  std::size_t column = 0;  // 0-based annotation column
  char label = 0;
  // The label's pattern name on its first column; empty on a later one.
  // It is the block state's, which holds until the block is cleared.
  std::string_view pattern_name;
  std::string constant_name;  // name.prefix, pattern name, name.suffix
  // The value text, without the value affixes, where the block end wrote
  // it in the output's buffer: it holds while the observers are told of
  // the block, until the output is written again.
  std::string_view value;
  std::string zero_bits_name;  // set only when the block writes zero bits
  std::int64_t runs = 0;       // the longs it executes: its zero bits
  std::int64_t skips = 0;
  std::int64_t digits = 0;  // the pattern's length: its highest bit + 1
  // The line of its first mark, 0 when it has none.
  std::int64_t entry_line = 0;
  // The line where the column began when it began after the block's first
  // long (its first bits are placeholders), else 0.
  std::int64_t late_start_line = 0;
};

// What the layout of a block's lines worked out from the settings for one
// kind of line (constant or zero-bits), kept for the run's later blocks:
// what stands around a pattern name of name_length bytes, and the column
// after it. The settings of a run do not change while it runs.
struct AroundName {
  std::int64_t name_length = -1;  // -1 before the first line
  std::string before;  // the pad to name.column and the name's prefix
  // The name's suffix, the pads and "=" and, in a constant line, the value
  // prefix.
  std::string after;
  std::int64_t column = 0;  // the column of the value, as the layout reckons
};
struct LineLayoutRoom {
  AroundName constant;
  AroundName zero_bits;
};

class BlockResult {
 public:
  BlockMode mode = BlockMode::kExecf;
  bool zero_bits = false;
  std::int64_t first_line = 0;    // the block's first definition line
  std::int64_t closing_line = 0;  // the line that closed it
  std::int64_t long_count = 0;

  std::int64_t Reach() const { return PatternBits(mode); }
  std::span<const VariantResult> variants() const {
    return {variants_.data(), count_};
  }
  // Empties the value, keeping the room of its variants for the next block.
  void Clear() { count_ = 0; }
  VariantResult& AddVariant() {
    if (count_ == variants_.size()) {
      variants_.emplace_back();
      positions_.emplace_back();
    }
    return variants_[count_++];
  }
  VariantResult& variant(std::size_t i) { return variants_[i]; }

  // Where the block end wrote variant i's texts in the output (positions
  // that stay while the output's buffer moves), until it points the
  // variant's texts at them.
  struct Positions {
    std::uint64_t constant_name = 0;
    std::uint64_t value = 0;
    std::size_t value_size = 0;
    std::uint64_t zero_bits_name = 0;
  };
  Positions& positions(std::size_t i) { return positions_[i]; }

 private:
  std::vector<VariantResult> variants_;
  std::vector<Positions> positions_;
  std::size_t count_ = 0;
};

}  // namespace velmo

#endif  // VELMO_STATE_BLOCK_RESULT_H_
