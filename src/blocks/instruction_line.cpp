#include "blocks/instruction_line.h"

#include <array>
#include <bitset>
#include <string>
#include <utility>

#include "base/text.h"
#include "state/diagnostics.h"

namespace velmo {
namespace {

constexpr std::int64_t kLongestJump = 7;

// Leading spaces go, then leading tabs; spaces after a tab stay.
std::string_view PrepareLine(std::string_view line) {
  line = TrimLeft(line);
  while (!line.empty() && line.front() == '\t') line.remove_prefix(1);
  return line;
}

// The bytes that an annotation holds: a space, "|", ASCII letters and digits.
constexpr std::array<bool, 256> kAnnotationBytes = [] {
  std::array<bool, 256> bytes{};
  bytes[' '] = bytes['|'] = true;
  for (int c = '0'; c <= '9'; ++c) bytes[static_cast<std::size_t>(c)] = true;
  for (int c = 'A'; c <= 'Z'; ++c) {
    bytes[static_cast<std::size_t>(c)] = true;
    bytes[static_cast<std::size_t>(c - 'A' + 'a')] = true;
  }
  return bytes;
}();

bool IsAnnotationByte(char c) {
  return kAnnotationBytes[static_cast<unsigned char>(c)];
}

// One instruction line's pass over its annotation columns.
class AnnotationReader {
 public:
  AnnotationReader(RunState& state, int longs) : state_(state), longs_(longs) {}

  // Records the marks of every column; true when the line marked any.
  bool Read(std::string_view annotation) {
    for (std::size_t n = 0; n < annotation.size(); ++n) {
      ReadColumn(n, annotation[n]);
    }
    return marked_;
  }

 private:
  void ReadColumn(std::size_t n, char ch);
  void RecordSkipMark(std::size_t n);
  void RecordLabelMark(std::size_t n, char ch);
  PatternColumn& Column(std::size_t n) { return state_.block.columns[n].marks; }
  // An empty column first receives one placeholder per earlier long.
  void PutPlaceholders(std::size_t n) {
    PatternColumn& column = Column(n);
    if (!column.empty() || state_.block.long_count == 0) return;
    column.Put('_', state_.block.long_count);
    state_.block.columns[n].placeholder_line = state_.place.line;
  }
  // Before a "0" or "1": the column's first one is on this line.
  void NoteFirstMark(std::size_t n) {
    std::int64_t& first = state_.block.columns[n].first_mark_line;
    if (first == 0) first = state_.place.line;
  }

  RunState& state_;
  const int longs_;
  bool marked_ = false;
  std::bitset<128> seen_;  // letters and digits met on this line
};

void AnnotationReader::ReadColumn(std::size_t n, char ch) {
  BlockState& block = state_.block;
  if (n >= block.columns.size()) block.columns.push_back({ch, {}});
  if (ch == ' ') {
    if (!Column(n).empty()) Column(n).Put(' ', longs_);
  } else if (ch == '|') {
    RecordSkipMark(n);
  } else {
    RecordLabelMark(n, ch);
  }
}

void AnnotationReader::RecordSkipMark(std::size_t n) {
  BlockState& block = state_.block;
  PatternColumn& column = Column(n);
  const std::size_t owner = block.LabelIndex(block.columns[n].owner);
  const std::string_view item =
      owner != 0 ? std::string_view(block.pattern_names[owner]) : "?";
  marked_ = true;
  PutPlaceholders(n);
  if (column.Newest() == ' ') ReportWarning(state_, "1 after space for ", item);
  NoteFirstMark(n);
  block.mark_recorded = true;
  column.Put('1', longs_);

  // The newest skip mark's bit index counts the digits to its right.
  const std::int64_t bit_index = column.digits() - 1;
  if (bit_index >= PatternBits(block.mode))
    ReportError(state_, "1 beyond limit for ", item);
  // A run of skip marks is reported once, when it first passes seven.
  if (column.newest_ones() > kLongestJump &&
      column.NthNewest(kLongestJump + 2) != '1') {
    ReportWarning(state_, "Jump > 7 for ", item);
  }
}

void AnnotationReader::RecordLabelMark(std::size_t n, char ch) {
  BlockState& block = state_.block;
  const char label[] = {ch, '\0'};
  // Letters and digits are ASCII, below 128.
  const std::size_t code = static_cast<unsigned char>(ch);
  if (seen_[code]) {
    ReportError(state_, "Duplicated ", label);
    return;
  }
  seen_[code] = true;
  const std::size_t index = block.LabelIndex(ch);
  if (index == 0) {
    ReportError(state_, "No label for ", label);
    return;
  }
  const std::string& item = block.pattern_names[index];
  PatternColumn& column = Column(n);
  PutPlaceholders(n);
  char& owner = block.columns[n].owner;
  if (owner != ch && owner != ' ' && owner != '|') {
    ReportError(state_, "Mismatch for ", label);
    return;
  }
  owner = ch;
  marked_ = true;
  ++state_.totals.zero_bits;
  if (block.mode == BlockMode::kExecf && column.zeros() == 0 &&
      column.ones() > 0) {
    ReportWarning(state_, "1 at start for ", item);
  }
  if (column.Newest() == ' ') ReportWarning(state_, "0 after space for ", item);
  NoteFirstMark(n);
  block.mark_recorded = true;
  column.Put('0', longs_);
}

}  // namespace

int LongCount(std::string_view line, std::int64_t marker) {
  // A "##" that counts begins before the marker: the bytes after the
  // marker need no look.
  if (marker >= 1 && marker < Length(line)) {
    line = line.substr(0, static_cast<std::size_t>(marker));
  }
  const std::int64_t first = Find(line, "##");
  if (first <= 1 || first >= marker) return 1;
  const std::size_t again = line.find("##", static_cast<std::size_t>(first));
  if (again == std::string_view::npos) return 2;
  const std::int64_t second = static_cast<std::int64_t>(again) + 1;
  return second > first + 1 && second < marker ? 3 : 2;
}

std::string_view CutAnnotation(std::string_view annotation) {
  std::size_t end = 0;
  while (end < annotation.size() && IsAnnotationByte(annotation[end])) ++end;
  return annotation.substr(0, end);
}

InstructionParts SplitInstructionLine(std::string_view line,
                                      std::string_view marker) {
  InstructionParts parts;
  line = PrepareLine(line);
  std::int64_t c = Find(line, marker);
  // A line that begins with the marker is read once more from its second
  // byte, so that a commented-out instruction still counts.
  parts.commented_out = c == 1 && Length(line) > 1;
  if (parts.commented_out) {
    line.remove_prefix(1);
    c = Find(line, marker);
  }
  // No marker, a marker in column 1 (a comment line), or a marker as the
  // last byte (nothing after it): no annotation.
  if (c > 1 && c < Length(line)) {
    parts.annotation = CutAnnotation(line.substr(static_cast<std::size_t>(c)));
  }
  parts.code = line;
  parts.marker = c;
  return parts;
}

void ReadInstructionLine(RunState& state, std::string_view line) {
  if (state.block.label_set.empty()) return;
  const std::string_view written = line;
  const InstructionParts parts =
      SplitInstructionLine(line, state.settings.comment_string);
  // The code before the marker, where an annotation may follow it.
  const bool annotated = parts.marker > 1 && parts.marker < Length(parts.code);
  const std::string_view code =
      annotated ? Prefix(parts.code, parts.marker - 1) : std::string_view();
  InstructionLineEvent event{written, code, parts.annotation, 0,
                             parts.commented_out};
  state.observers.Tell<&RunObserver::InstructionLineBegins>(
      state, std::as_const(event));
  if (!parts.annotation.empty()) {
    const int longs = LongCount(parts.code, parts.marker);
    if (AnnotationReader(state, longs).Read(parts.annotation)) {
      state.block.long_count += longs;
      state.totals.instruction_longs += longs;
      event.longs = longs;
    }
  }
  state.observers.Tell<&RunObserver::InstructionLine>(state, event);
}

}  // namespace velmo
