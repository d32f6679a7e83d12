// Notes for Spin2 sources: lines that velmo reads one way and a Spin2
// compiler another, so that the patterns would be right for velmo and wrong
// in the program. Each note goes to standard error only, with show.notes
// on; nothing here changes the output, the counts or how a line is read.
#ifndef VELMO_BLOCKS_SPIN2_NOTES_H_
#define VELMO_BLOCKS_SPIN2_NOTES_H_

#include <string_view>

#include "io/line_reader.h"
#include "state/run_state.h"

namespace velmo {

// Follows a line that the router reads through Spin2's brace comments and
// conditional compilation ("#if" ... "#endif" in column 1). Lines that the
// fast scan passes over hold no "{" and no "#" in column 1, so they change
// neither.
void TrackSpin2Line(SourceNotes& notes, std::string_view line,
                    std::int64_t number);

// Inside a block: an instruction line as written, and its annotation as
// read (empty when it has none).
void NoteInstructionLine(RunState& state, std::string_view line,
                         std::string_view annotation);

// Inside a block: a line whose marks were recorded, `longs` of them per
// column, from `annotation`. `code` is its text before the comment marker,
// `commented_out` whether it was a comment line read from its second byte,
// `labelled` whether it begins in column 1.
struct CountedLine {
  std::string_view code;
  std::string_view annotation;
  int longs;
  bool commented_out;
  bool labelled;
};
void NoteCountedLine(RunState& state, const CountedLine& line);

// A line with `marker` after column 1 that defines nothing and closes
// nothing, `tail` the text after the marker: an indented closing marker in
// a block, or an indented definition line.
void NoteIndentedMarker(RunState& state, std::string_view line,
                        std::string_view marker, std::string_view tail);

// A definition line, of a block of kind `mode`, while a block is open.
void NoteDefinitionInOpenBlock(RunState& state, BlockMode mode);

// A definition line whose name text (after the comment byte) does not begin
// with a letter, and so is passed over.
void NoteDefinitionPassedOver(RunState& state, std::string_view name_text);

// A definition whose label character is followed by more text: most often
// a comment that begins with the marker. `tail` is the text after
// `marker`.
void NoteMarkerReadAsLabel(RunState& state, std::string_view name,
                           std::string_view marker, std::string_view tail);

// A block's first definition has been read: `before` is the source text
// before it, as LineReader::TextBefore gives it.
void NoteBlockOpened(RunState& state, std::string_view before);

// A line that closes the block, before the block end; or, with
// `closes` false, a closing line passed over since no mark was recorded.
void NoteClosingLine(RunState& state, bool closes);

// At the end of the source: a block still open, a Ctrl-Z before the end.
void NoteSourceEnd(RunState& state, LineReader& source);

}  // namespace velmo

#endif  // VELMO_BLOCKS_SPIN2_NOTES_H_
