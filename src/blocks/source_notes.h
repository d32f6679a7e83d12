// What the notes for Spin2 sources keep between lines: where the source
// stands in Spin2's brace comments and conditional compilation, and, for
// the block being collected, what was noted once already. The notes'
// observer keeps it; the output never depends on it.
#ifndef VELMO_BLOCKS_SOURCE_NOTES_H_
#define VELMO_BLOCKS_SOURCE_NOTES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmo {

// Spin2's comments that span lines: "{ }" nests, "{{ }}" does not.
struct BraceComment {
  std::int64_t depth = 0;  // open "{" comments; 1 for a "{{" comment
  bool doc = false;        // the open comment is a "{{ }}" one
  std::int64_t line = 0;   // where the outermost open comment began
};

// Lines between "#if", "#ifdef" or "#ifndef" and their "#endif".
struct Conditional {
  std::int64_t depth = 0;
  std::int64_t line = 0;  // the outermost open "#if" line
  std::string opening;    // its directive: "#if", "#ifdef" or "#ifndef"
  // The last line that opened, switched or closed a section.
  std::int64_t last_change = 0;
};

// A note that waits for what later lines of the block tell.
struct HeldNote {
  std::int64_t line;
  std::string text;
};

// A skipf or execf instruction just before a block or among its first
// lines, which may take one of its patterns.
struct PatternUse {
  std::int64_t line;
  bool skipf;
  std::string operands;  // the instruction's operands
  std::string entry;     // execf: the label after the last "|"
  // The line of the next instruction after it; 0 until one comes.
  std::int64_t next_line = 0;
};

// Per block; cleared when the block ends.
struct BlockNotes {
  bool noted_comment = false;
  bool noted_conditional = false;
  bool noted_still_open = false;
  // An indented closing marker was noted: the lines after it are not
  // the block's, whatever the block's state says.
  bool noted_indented_marker = false;
  // Lines without an annotation, noted once a later line marks a column:
  // after the last mark no bit follows them. `kind` tells the note.
  struct Unannotated {
    std::int64_t line;
    int kind;
  };
  std::vector<Unannotated> unannotated;
  // A data line of fewer bytes than its longs, which the next instruction
  // pads: noted when data follows instead.
  std::optional<HeldNote> short_data;
  // A line within "#if" ... "#endif" that opened before the block: noted
  // only when the section changes before the block ends.
  std::optional<HeldNote> conditional;
  // The skipf and execf instructions that may take the block's patterns.
  std::vector<PatternUse> uses;
  // columns[n - 1], for annotation column n: the block's long count after
  // the last counted line whose annotation reached the column once it held
  // marks (-1 before), and the line of its first mark (0 before). For the
  // first 64 columns, bit n - 1 of reached_columns stands for the long
  // count where that line is the last counted line, and the count is
  // written down only once a line has passed the column by.
  struct ColumnNotes {
    std::int64_t longs = -1;
    std::int64_t first_line = 0;
  };
  std::vector<ColumnNotes> columns;
  std::uint64_t reached_columns = 0;
  // column_first_labels[n - 1]: the label of the line of column n's first
  // mark; the list ends before the columns whose lines have none.
  std::vector<std::string> column_first_labels;
  // A closing line passed over because no mark was recorded yet.
  std::int64_t unmarked_closing_line = 0;
  // Labels whose definition line was noted as a comment read as a marker.
  std::string marker_read_labels;
  // Each counted line: the block's long count before it, and its number.
  struct CountedLine {
    std::int64_t first_long;
    std::int64_t line;
  };
  std::vector<CountedLine> counted_lines;

  // As a fresh value for the next block, member by member, each list and
  // text keeping the room it grew, so that a block pays no allocation for
  // them. A member added above is cleared here too.
  void Clear() {
    noted_comment = false;
    noted_conditional = false;
    noted_still_open = false;
    noted_indented_marker = false;
    unannotated.clear();
    short_data.reset();
    conditional.reset();
    uses.clear();
    columns.clear();
    reached_columns = 0;
    column_first_labels.clear();
    unmarked_closing_line = 0;
    marker_read_labels.clear();
    counted_lines.clear();
  }
};

// What the settings' affixes of the constant and zero-bits names tell of
// every name they make, found at the first block end.
struct NameAffixes {
  bool known = false;
  std::uint64_t constant_prefix_hash = 0;
  std::uint64_t zero_bits_prefix_hash = 0;
  // name.prefix and name.suffix hold only name bytes; and the zero-bits
  // affixes.
  bool constant_name_bytes = false;
  bool zero_bits_name_bytes = false;
  bool same_prefixes = false;  // name.prefix is zerobits.prefix
};

struct SourceNotes {
  BraceComment comment;
  Conditional conditional;
  // The last line that SourceLine was told of; the two flags below are
  // that line's, and false for a line it was not told of.
  std::int64_t told_line = 0;
  // The current line's code, before its "'" comment, lies in a brace
  // comment: the one that `line_comment` tells.
  bool line_in_comment = false;
  // The current line holds a "{" or begins in a brace comment.
  bool line_may_open_comment = false;
  BraceComment line_comment;
  BlockNotes block;
  NameAffixes affixes;

  bool InBraceComment() const { return comment.depth > 0; }
};

}  // namespace velmo

#endif  // VELMO_BLOCKS_SOURCE_NOTES_H_
