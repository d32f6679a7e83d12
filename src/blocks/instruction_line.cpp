#include "blocks/instruction_line.h"

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "base/text.h"
#include "blocks/spin2_notes.h"
#include "state/diagnostics.h"

namespace velmo {
namespace {

// A SKIPF pattern has bits 0 to 31, an EXECF pattern bits 0 to 21.
constexpr std::int64_t kSkipfBits = 32;
constexpr std::int64_t kExecfBits = 22;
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
    if (state_.settings.show_notes) NoteColumnStart(n);
  }
  // For the notes: the column's first mark comes after the block's first
  // long, on this line.
  void NoteColumnStart(std::size_t n) {
    std::vector<std::int64_t>& lines = state_.notes.block.column_start_lines;
    if (lines.size() <= n) lines.resize(n + 1, 0);
    lines[n] = state_.place.line;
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
  block.mark_recorded = true;
  column.Put('1', longs_);

  // The newest skip mark's bit index counts the digits to its right.
  const std::int64_t bit_index = column.digits() - 1;
  const std::int64_t bits =
      block.mode == BlockMode::kSkipf ? kSkipfBits : kExecfBits;
  if (bit_index >= bits) ReportError(state_, "1 beyond limit for ", item);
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
  block.mark_recorded = true;
  column.Put('0', longs_);
}

bool HasMark(std::string_view annotation) {
  return annotation.find_first_not_of(' ') != std::string_view::npos;
}

void NoteCommentedOutLongs(RunState& state, int longs) {
  ReportNote(state, state.place.line,
             longs == 1 ? "commented-out line counts 1 long in the patterns, "
                          "but a compiler emits none for it: remove the "
                          "annotation or the comment marker"
                        : "commented-out line counts " + std::to_string(longs) +
                              " longs in the patterns, but a compiler emits "
                              "none for them: remove the annotation or the "
                              "comment marker");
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
  line = parts.code;
  const std::int64_t c = parts.marker;
  const bool commented_out = parts.commented_out;
  const std::string_view annotation = parts.annotation;
  if (state.settings.show_notes && !HasMark(annotation)) {
    NoteUnannotatedLine(state, written);
  }
  if (annotation.empty()) return;

  const int longs = LongCount(line, c);
  const bool marked = AnnotationReader(state, longs).Read(annotation);
  if (marked) {
    state.block.long_count += longs;
    state.totals.instruction_longs += longs;
    if (state.settings.show_notes) {
      if (commented_out) NoteCommentedOutLongs(state, longs);
      const bool labelled = written.front() != ' ' && written.front() != '\t';
      NoteCountedLine(state, Prefix(line, c - 1), longs, commented_out,
                      labelled);
    }
  }
  if (state.listing != nullptr) {
    state.listing->RecordLine(state.block, state.place.line, written,
                              marked ? longs : 0, annotation.size());
  }
}

}  // namespace velmo
