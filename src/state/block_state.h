// What the block reader collects between a block's definition lines and its
// closing line: the labels and their pattern names, the block mode and the
// flags, the column map and one pattern column per annotation column.
// A fresh value is an empty block; the block end clears it so.
#ifndef VELMO_STATE_BLOCK_STATE_H_
#define VELMO_STATE_BLOCK_STATE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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
  // The name's room of an earlier block is used again.
  void AddLabel(char c, std::string_view pattern_name, std::int64_t line = 0);

  // A new last column, owned by `owner`; its room comes from the columns
  // of earlier blocks where one is left.
  void AddColumn(char owner) {
    if (spare_columns_.empty()) {
      columns.push_back({owner, {}});
    } else {
      columns.push_back({owner, std::move(spare_columns_.back())});
      spare_columns_.pop_back();
    }
    plain_owners_.push_back('\0');
    RefreshPlainOwner(columns.size() - 1);
  }
  // The column map as annotations are compared with it, kPlainPad bytes
  // of '\0' after its end: column n holds its owner where that label's mark
  // there is a plain "0", one that no test can fault (the label owns the
  // column, the column holds marks and its newest is no " ", and in an
  // EXECF block the mark is not the column's first "0" after a "1"); a
  // space where the column holds no marks, so that a space there does
  // nothing; otherwise '\0', which no annotation byte is.
  static constexpr std::size_t kPlainPad = 16;
  const char* PlainOwners() const { return plain_owners_.data(); }
  // After column n or its owner changed in a way other than a plain mark.
  void RefreshPlainOwner(std::size_t n) {
    const AnnotationColumn& column = columns[n];
    const PatternColumn& marks = column.marks;
    const bool plain =
        LabelIndex(column.owner) != 0 && !marks.empty() &&
        marks.Newest() != ' ' &&
        (mode == BlockMode::kSkipf || marks.zeros() > 0 || marks.ones() == 0);
    plain_owners_[n] = plain ? column.owner : marks.empty() ? ' ' : '\0';
  }
  // Empties the block as a fresh value is; the columns' room is kept for
  // the next.
  void Clear();

 private:
  std::array<std::uint8_t, 256> label_index_{};
  // Padded as PlainOwners says: one byte a column and kPlainPad after.
  std::string plain_owners_ = std::string(kPlainPad, '\0');
  std::vector<PatternColumn> spare_columns_;
};

inline void BlockState::AddLabel(char c, std::string_view pattern_name,
                                 std::int64_t line) {
  // Invariant: only letters and digits, each once, so at most 62 labels;
  // checked in every build, since the tables above are sized by it.
  VELMO_CHECK(LabelIndex(c) == 0 && label_set.size() < kMaxLabels);
  label_set.push_back(c);
  const std::size_t index = label_set.size();
  label_index_[static_cast<unsigned char>(c)] =
      static_cast<std::uint8_t>(index);
  pattern_names[index].assign(pattern_name);
  label_lines[index] = line;
  // A column that a letter or digit took before it was a label may be
  // plain now.
  for (std::size_t n = 0; n < columns.size(); ++n) RefreshPlainOwner(n);
}

inline void BlockState::Clear() {
  for (std::size_t index = 1; index <= label_set.size(); ++index) {
    pattern_names[index].clear();
    label_lines[index] = 0;
    label_index_[static_cast<unsigned char>(label_set[index - 1])] = 0;
  }
  label_set.clear();
  // The room of as many columns as ordinary blocks have is kept.
  constexpr std::size_t kKeptColumns = 256;
  for (AnnotationColumn& column : columns) {
    if (spare_columns_.size() == kKeptColumns) break;
    column.marks.Clear();
    spare_columns_.push_back(std::move(column.marks));
  }
  columns.clear();
  plain_owners_.assign(kPlainPad, '\0');
  mode = BlockMode::kExecf;
  zero_bits_flag = false;
  long_count = 0;
  mark_recorded = false;
  diagnostic_flag = false;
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
