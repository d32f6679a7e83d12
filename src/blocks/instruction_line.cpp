#include "blocks/instruction_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// How many of the bytes at the front of `line` are `c`, eight looked at
// at a time: seven bytes after the line can be read, as after the line
// reader's lines.
std::size_t LeadingRun(std::string_view line, char c) {
  const std::uint64_t run = 0x0101010101010101u * static_cast<unsigned char>(c);
  std::size_t n = 0;
  while (n < line.size()) {
    std::uint64_t word;
    std::memcpy(&word, line.data() + n, 8);
    word ^= run;
    if (word != 0) {
      n += static_cast<std::size_t>(std::countr_zero(word)) / 8;
      break;
    }
    n += 8;
  }
  return std::min(n, line.size());
}

// PrepareLine for a line that the line reader's padding follows.
std::string_view PreparePaddedLine(std::string_view line) {
  if constexpr (std::endian::native != std::endian::little) {
    return PrepareLine(line);
  }
  line.remove_prefix(LeadingRun(line, ' '));
  line.remove_prefix(LeadingRun(line, '\t'));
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
  // `read_ahead`: 16 bytes after the annotation's end can be read.
  AnnotationReader(RunState& state, int longs, bool read_ahead)
      : state_(state), longs_(longs), read_ahead_(read_ahead) {}

  // Records the marks of every column; true when the line marked any.
  bool Read(std::string_view annotation) {
    for (std::size_t n = ReadPlainColumns(annotation); n < annotation.size();
         ++n) {
      ReadColumn(n, annotation[n]);
      state_.block.RefreshPlainOwner(n);
    }
    return marked_;
  }

 private:
  std::size_t ReadPlainColumns(std::string_view annotation);
  bool PutPlainSkip(std::size_t n);
  // After `zeros` plain "0" marks, up to column n.
  std::size_t Counted(std::size_t n, std::int64_t zeros) {
    if (zeros > 0) {
      state_.totals.zero_bits += zeros;
      marked_ = true;
      state_.block.mark_recorded = true;
    }
    return n;
  }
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
  const bool read_ahead_;
  bool marked_ = false;
  std::bitset<128> seen_;  // letters and digits met on this line
};

// Sixteen annotation bytes from `from` against the plain owners there: bit
// i of `own` for a byte that is its column's plain owner, of `skip` for a
// "|". The bits past the annotation's end mean nothing. `read_ahead`: the
// sixteen bytes can be read, as after a line of the line reader's.
struct PlainMatch {
  unsigned own;
  unsigned skip;
  unsigned blank;  // a space, which owns only columns without marks
};

PlainMatch MatchPlainColumns(std::string_view annotation, std::size_t from,
                             const char* owners, bool read_ahead) {
  char copy[16] = {};
  const char* bytes = annotation.data() + from;
  if (!read_ahead) {
    std::memcpy(copy, bytes,
                std::min<std::size_t>(16, annotation.size() - from));
    bytes = copy;
  }
#if defined(__SSE2__)
  const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i map =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(owners + from));
  return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, map))),
          static_cast<unsigned>(
              _mm_movemask_epi8(_mm_cmpeq_epi8(here, _mm_set1_epi8('|')))),
          static_cast<unsigned>(
              _mm_movemask_epi8(_mm_cmpeq_epi8(here, _mm_set1_epi8(' '))))};
#else
  PlainMatch match{0, 0, 0};
  for (std::size_t i = 0; i < 16; ++i) {
    match.own |= static_cast<unsigned>(bytes[i] == owners[from + i]) << i;
    match.skip |= static_cast<unsigned>(bytes[i] == '|') << i;
    match.blank |= static_cast<unsigned>(bytes[i] == ' ') << i;
  }
  return match;
#endif
}

// The plain columns at the front of the annotation, the map compared
// sixteen columns at a time: a column's plain owner records a "0", a "|"
// records a "1" where no test can fault it, and a space in a column that
// holds no marks does nothing. Returns the first column that needs the
// careful way (a space after marks, a new column, a label met twice, a
// mark that a test may fault), after whose marks the line goes on as ever.
std::size_t AnnotationReader::ReadPlainColumns(std::string_view annotation) {
  BlockState& block = state_.block;
  const std::size_t width = std::min(annotation.size(), block.columns.size());
  std::int64_t zeros = 0;
  std::size_t n = 0;
  while (n < width) {
    const PlainMatch match =
        MatchPlainColumns(annotation, n, block.PlainOwners(), read_ahead_);
    const std::size_t chunk_end = std::min(width, n + 16);
    for (; n < chunk_end; ++n) {
      const unsigned bit = 1u << (n % 16);
      if ((match.own & bit) != 0) {
        if ((match.blank & bit) != 0) continue;  // a column without marks
        const std::size_t code = static_cast<unsigned char>(annotation[n]);
        if (seen_[code]) return Counted(n, zeros);
        seen_[code] = true;
        NoteFirstMark(n);
        block.columns[n].marks.PutZeros(longs_);
        ++zeros;
      } else if ((match.skip & bit) == 0 || !PutPlainSkip(n)) {
        return Counted(n, zeros);
      }
    }
  }
  return Counted(n, zeros);
}

// A "|" in column n where the column holds marks, its newest no " ", and
// neither the bit limit nor the jump limit can be passed; false, with
// nothing recorded, otherwise.
bool AnnotationReader::PutPlainSkip(std::size_t n) {
  BlockState& block = state_.block;
  PatternColumn& column = block.columns[n].marks;
  if (column.empty() || column.Newest() == ' ' ||
      column.digits() + longs_ > PatternBits(block.mode) ||
      column.newest_ones() + longs_ > kLongestJump) {
    return false;
  }
  NoteFirstMark(n);
  column.PutOnes(longs_);
  // An EXECF column whose first digit this is faults a later "0".
  if (column.zeros() == 0) block.RefreshPlainOwner(n);
  marked_ = true;
  block.mark_recorded = true;
  return true;
}

void AnnotationReader::ReadColumn(std::size_t n, char ch) {
  BlockState& block = state_.block;
  if (n >= block.columns.size()) block.AddColumn(ch);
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
  if (bit_index >= PatternBits(block.mode)) {
    ReportError(state_, "1 beyond limit for ", item);
  }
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

int LongCountOf(std::uint64_t hashes, std::int64_t marker) {
  // The pairs that begin before the marker's byte and end before it too.
  const std::uint64_t before =
      (std::uint64_t{1} << static_cast<unsigned>(marker - 1)) - 1;
  const std::uint64_t pairs = hashes & (hashes >> 1) & before;
  if (pairs == 0 || (pairs & 1) != 0) return 1;  // none, or in column 1
  const int first = std::countr_zero(pairs);
  // The next pair begins after the first's first "#": a third "#" right
  // behind the first pair is that pair's own.
  const std::uint64_t later = pairs & ~((std::uint64_t{2} << first) - 1);
  if (later == 0) return 2;
  return std::countr_zero(later) >= first + 2 ? 3 : 2;
}

std::string_view CutAnnotation(std::string_view annotation) {
  std::size_t end = 0;
  while (end < annotation.size() && IsAnnotationByte(annotation[end])) ++end;
  return annotation.substr(0, end);
}

namespace {

// SplitInstructionLine, and where the parts' text begins in the line as
// written; from the line's bytes where it has them.
struct SplitLine {
  InstructionParts parts;
  std::size_t offset = 0;
};

SplitLine Split(std::string_view line, std::string_view marker,
                const LineBytes& bytes) {
  SplitLine split;
  InstructionParts& parts = split.parts;
  const std::string_view written = line;
  line = bytes.whole() ? PreparePaddedLine(line) : PrepareLine(line);
  split.offset = static_cast<std::size_t>(line.data() - written.data());
  const std::uint64_t markers = bytes.whole() ? bytes.Matches(kCommentText) : 0;
  const auto find_marker = [&] {
    return bytes.whole() ? FirstFrom(markers, split.offset)
                         : Find(line, marker);
  };
  std::int64_t c = find_marker();
  // A line that begins with the marker is read once more from its second
  // byte, so that a commented-out instruction still counts.
  parts.commented_out = c == 1 && Length(line) > 1;
  if (parts.commented_out) {
    line.remove_prefix(1);
    ++split.offset;
    c = find_marker();
  }
  // No marker, a marker in column 1 (a comment line), or a marker as the
  // last byte (nothing after it): no annotation.
  if (c > 1 && c < Length(line)) {
    const std::size_t start = static_cast<std::size_t>(c);
    if (bytes.whole()) {
      // The bytes after the line are no annotation bytes, and end it.
      const std::uint64_t ends = ~bytes.annotation();
      const std::size_t length = static_cast<std::size_t>(
          std::countr_zero(ends >> (split.offset + start)));
      parts.annotation = line.substr(start, length);
    } else {
      parts.annotation = CutAnnotation(line.substr(start));
    }
  }
  parts.code = line;
  parts.marker = c;
  return split;
}

}  // namespace

InstructionParts SplitInstructionLine(std::string_view line,
                                      std::string_view marker) {
  return Split(line, marker, LineBytes()).parts;
}

void ReadInstructionLine(RunState& state, std::string_view line) {
  ReadInstructionLine(state, line, LineBytes());
}

void ReadInstructionLine(RunState& state, std::string_view line,
                         const LineBytes& bytes) {
  if (state.block.label_set.empty()) return;
  const std::string_view written = line;
  const SplitLine split = Split(line, state.settings.comment_string, bytes);
  const InstructionParts& parts = split.parts;
  // The code before the marker, where an annotation may follow it.
  const bool annotated = parts.marker > 1 && parts.marker < Length(parts.code);
  const std::string_view code =
      annotated ? Prefix(parts.code, parts.marker - 1) : std::string_view();
  InstructionLineEvent event{
      written, code, parts.annotation, 0, parts.commented_out, &bytes};
  state.observers.Tell<&RunObserver::InstructionLineBegins>(
      state, std::as_const(event));
  if (!parts.annotation.empty()) {
    const int longs =
        bytes.whole() ? LongCountOf(bytes.Of('#') >> split.offset, parts.marker)
                      : LongCount(parts.code, parts.marker);
    if (AnnotationReader(state, longs, bytes.whole()).Read(parts.annotation)) {
      state.block.long_count += longs;
      state.totals.instruction_longs += longs;
      event.longs = longs;
    }
  }
  state.observers.Tell<&RunObserver::InstructionLine>(state, event);
}

}  // namespace velmo
