// What the notes for Spin2 sources keep between lines: where the source
// stands in Spin2's brace comments and conditional compilation, and, for
// the block being collected, what was noted once already. The notes'
// observer keeps it; the output never depends on it.
#ifndef VELMO_BLOCKS_SOURCE_NOTES_H_
#define VELMO_BLOCKS_SOURCE_NOTES_H_

#include <cstdint>
#include <string>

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
};

// Per block; a fresh value when the block ends.
struct BlockNotes {
  bool noted_comment = false;
  bool noted_conditional = false;
  // Labels whose definition line was noted as a comment read as a marker.
  std::string marker_read_labels;
};

struct SourceNotes {
  BraceComment comment;
  Conditional conditional;
  // The current line's code, before its "'" comment, lies in a brace
  // comment: the one that `line_comment` tells.
  bool line_in_comment = false;
  BraceComment line_comment;
  BlockNotes block;

  bool InBraceComment() const { return comment.depth > 0; }
};

}  // namespace velmo

#endif  // VELMO_BLOCKS_SOURCE_NOTES_H_
