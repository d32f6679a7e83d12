// The line router and the label definitions. Every non-blank source line
// comes to RouteLine, which looks for the SKIPF marker and then the EXECF
// marker, records what the marker says about the block and sends the line
// to DefineLabel, to the block end, to ReadInstructionLine, or nowhere.
#ifndef VELMO_BLOCKS_ROUTER_H_
#define VELMO_BLOCKS_ROUTER_H_

#include <cstdint>
#include <string_view>

#include "io/line_bytes.h"
#include "io/line_reader.h"
#include "state/run_state.h"

namespace velmo {

struct Marker {
  std::int64_t position = 0;  // 1-based; 0 when neither marker occurs
  bool skipf = false;
};

// The first SKIPF marker of the line or, where there is none, its first
// EXECF marker. Markers that begin with the same byte (as the defaults do)
// are looked for in one pass over that byte's occurrences.
Marker FindMarker(std::string_view line, const Settings& settings);
// The same from the line's bytes where it has them.
Marker FindMarker(std::string_view line, const Settings& settings,
                  const LineBytes& bytes);

// The bytes that the steps after the line reader look for: the comment
// marker, the SKIPF and EXECF markers (texts kCommentText, kSkipfText and
// kExecfText of the plan), "#" and "{"; with `quotes`, also '"' where the
// plan has room for it.
LineBytePlan LinePlan(const Settings& settings, bool quotes = false);

// What a line must hold to be able to hold a marker: the two bytes that
// both markers begin with, or else either marker's first byte; and, for
// `spin2_comments`, what may open a brace comment or a condition.
LineFilter MarkerFilter(const Settings& settings, bool spin2_comments);

// Reads the source to its end and routes every non-empty line; outside a
// block, lines that cannot hold a marker are only counted. Lines are
// counted on from state.place.line, blank ones included.
void ReadSource(RunState& state, LineReader& source);

// `line` is a non-empty source line; `bytes` its bytes, or none.
void RouteLine(RunState& state, std::string_view line);
void RouteLine(RunState& state, std::string_view line, const LineBytes& bytes);

// A definition line: the marker stands after column 1 and `marker_tail` is
// the text behind it. Adds a label and its pattern name to the block, or
// reports why it cannot.
void DefineLabel(RunState& state, std::string_view line,
                 std::string_view marker_tail);

}  // namespace velmo

#endif  // VELMO_BLOCKS_ROUTER_H_
