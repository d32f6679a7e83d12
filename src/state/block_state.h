// What the block reader collects between a block's definition lines and its
// closing line: the labels and their pattern names, the block mode and the
// flags, the column map and one pattern column per annotation column.
// A fresh value is an empty block; the block end assigns one.
#ifndef VELMO_STATE_BLOCK_STATE_H_
#define VELMO_STATE_BLOCK_STATE_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/check.h"
#include "state/pattern_column.h"

namespace velmo {

// One annotation column: the character that the column map holds for it
// (the label that owns it, or a space, "|" or a rejected letter or digit
// until one does) and the marks it has recorded.
struct AnnotationColumn {
  char owner;
  PatternColumn marks;
  // The line of the column's first "0" or "1", 0 before it has one.
  std::int64_t first_mark_line = 0;
  // The line that gave the column its placeholders: it began after the
  // block's first long. 0 when it began with the block.
  std::int64_t placeholder_line = 0;
};

enum class BlockMode { kExecf = 0, kSkipf = 1 };

// A SKIPF pattern has bits 0 to 31, an EXECF pattern bits 0 to 21.
inline constexpr std::int64_t kSkipfBits = 32;
inline constexpr std::int64_t kExecfBits = 22;
inline constexpr std::int64_t PatternBits(BlockMode mode) {
  return mode == BlockMode::kSkipf ? kSkipfBits : kExecfBits;
}

inline constexpr int kMaxLabels = 62;  // the distinct ASCII letters and digits

struct BlockState {
  // Label characters in the order of definition; no byte twice.
  std::string label_set;
  // pattern_names[i] is the name of the label with 1-based index i, and
  // label_lines[i] the source line that defined it.
  std::array<std::string, kMaxLabels + 1> pattern_names;
  std::array<std::int64_t, kMaxLabels + 1> label_lines{};
  BlockMode mode = BlockMode::kExecf;
  bool zero_bits_flag = false;
  // columns[n - 1] is annotation column n.
  std::vector<AnnotationColumn> columns;
  std::int64_t long_count = 0;
  // An instruction line put a mark into a column since the block opened:
  // only then does a marker in column 1 close the block.
  bool mark_recorded = false;
  // A diagnostic was reported since the last block end.
  bool diagnostic_flag = false;

  // 1-based index of label `c` in the label set; 0 when it is no label
  // (a space and "|" never are).
  std::size_t LabelIndex(char c) const {
    return label_index_[static_cast<unsigned char>(c)];
  }
  // The column map: each column's owner character, in column order.
  std::string ColumnMap() const;
  // The block's first definition line; 0 when it has no label.
  std::int64_t FirstLine() const;
  void AddLabel(char c, std::string pattern_name, std::int64_t line = 0);

 private:
  std::array<std::uint8_t, 256> label_index_{};
};

inline void BlockState::AddLabel(char c, std::string pattern_name,
                                 std::int64_t line) {
  // Invariant: only letters and digits, each once, so at most 62 labels;
  // checked in every build, since the tables above are sized by it.
  VELMO_CHECK(LabelIndex(c) == 0 && label_set.size() < kMaxLabels);
  label_set.push_back(c);
  const std::size_t index = label_set.size();
  label_index_[static_cast<unsigned char>(c)] =
      static_cast<std::uint8_t>(index);
  pattern_names[index] = std::move(pattern_name);
  label_lines[index] = line;
}

inline std::int64_t BlockState::FirstLine() const {
  std::int64_t first = 0;
  for (std::size_t i = 1; i <= label_set.size(); ++i) {
    if (first == 0 || label_lines[i] < first) first = label_lines[i];
  }
  return first;
}

inline std::string BlockState::ColumnMap() const {
  std::string map;
  for (const AnnotationColumn& column : columns) map.push_back(column.owner);
  return map;
}

}  // namespace velmo

#endif  // VELMO_STATE_BLOCK_STATE_H_
