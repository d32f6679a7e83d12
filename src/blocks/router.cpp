#include "blocks/router.h"

#include "blocks/instruction_line.h"
#include "patterns/close_block.h"
#include "run/diagnostics.h"
#include "run/text.h"

namespace velmo {
namespace {

// The text behind the marker that begins at 1-based `position`.
std::string_view MarkerTail(std::string_view line, std::int64_t position,
                            std::string_view marker) {
  return Suffix(line, Length(line) - (position + Length(marker) - 1));
}

}  // namespace

void RouteLine(RunState& state, std::string_view line) {
  const Settings& settings = state.settings;
  BlockState& block = state.block;
  std::string_view tail;
  std::int64_t position = Find(line, settings.skipf_string);
  if (position > 0) {
    tail = MarkerTail(line, position, settings.skipf_string);
    if (block.label_set.empty()) block.mode = BlockMode::kSkipf;
    block.zero_bits_flag = position == 1;
  } else {
    position = Find(line, settings.execf_string);
    if (position > 0) {
      tail = MarkerTail(line, position, settings.execf_string);
      if (block.label_set.empty()) block.mode = BlockMode::kExecf;
    }
  }

  if (position >= 2 && Length(line) > position + 1) {
    DefineLabel(state, line, tail);
  } else if (position == 1) {
    if (block.in_block) CloseBlock(state);
  } else {
    ReadInstructionLine(state, line);
  }
}

void DefineLabel(RunState& state, std::string_view line,
                 std::string_view marker_tail) {
  if (Prefix(line, 1) == state.settings.comment_string) line.remove_prefix(1);
  if (line.empty() || !IsAsciiLetter(line.front())) return;

  const std::size_t name_end = line.find_first_of(" \t");
  const std::string_view name = line.substr(0, name_end);
  const std::string_view label = Prefix(TrimLeft(marker_tail), 1);
  if (label.empty() || !IsAlphanumeric(label.front())) {
    ReportError(state, "Not alphanumeric ", label);
    return;
  }
  if (state.block.LabelIndex(label.front()) != 0) {
    ReportError(state, "Duplicated ", label);
    return;
  }
  state.block.AddLabel(label.front(), std::string(name));
}

}  // namespace velmo
