#include "blocks/spin2_notes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/numbers.h"
#include "base/text.h"
#include "blocks/router.h"
#include "patterns/block_listing.h"
#include "patterns/spin2_names.h"
#include "state/diagnostics.h"

namespace velmo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The first word of `text`: up to a blank or "(".
std::string_view FirstWord(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != '(') ++end;
  return text.substr(0, end);
}

// What follows the first word, without its blanks.
std::string_view AfterFirstWord(std::string_view text) {
  return TrimBlanks(text.substr(FirstWord(text).size()));
}

std::string NumberText(std::int64_t line) {
  CountBuffer buffer;
  return std::string(CountText(line, buffer));
}

std::string LongsText(std::int64_t n) {
  return NumberText(n) + (n == 1 ? " long" : " longs");
}

// A condition ("if_z", "_ret_") before an instruction: no label.
bool IsCondition(std::string_view word) {
  if (word.size() < 3) return false;
  const bool if_ = LowerAscii(word[0]) == 'i' && LowerAscii(word[1]) == 'f' &&
                   word[2] == '_';
  return if_ || (word.size() == 5 && word[0] == '_' && word[4] == '_' &&
                 LowerAscii(word[1]) == 'r' && LowerAscii(word[2]) == 'e' &&
                 LowerAscii(word[3]) == 't');
}

// A first word that a compiler reads as something other than a label.
bool IsKeyword(std::string_view word) {
  return IsSpin2ReservedWord(word) || IsCondition(word) ||
         LowerAscii(word) == "asmclk";
}

// Block keywords that begin a section; a line in column 1 that begins with
// one is no instruction of the block.
bool IsSectionWord(std::string_view word) {
  if (word.size() != 3) return false;
  for (std::string_view section : {"con", "var", "obj", "pub", "pri", "dat"}) {
    if (EqualsIgnoringCase(word, section)) return true;
  }
  return false;
}

// Directives that emit no long into a cog.
bool IsDirectiveWithoutLong(const std::string& word) {
  return word == "org" || word == "orgf" || word == "orgh" || word == "fit" ||
         word == "res";
}

// What a comment begins with: the comment marker where it is one byte,
// else Spin2's.
std::string_view CommentMarker(const Settings& settings) {
  if (settings.comment_string.size() == 1) return settings.comment_string;
  return "'";
}

void Note(RunState& state, std::string_view text) {
  ReportNote(state, state.place.line, text);
}

// --- brace comments and conditional compilation ---

void TrackConditional(Conditional& conditional, std::string_view line,
                      std::int64_t number) {
  if (line.size() < 2 || line.front() != '#') return;
  std::size_t end = 1;
  while (end < line.size() && IsAsciiLetter(line[end])) ++end;
  const std::string word = LowerAscii(line.substr(0, end));
  if (word == "#if" || word == "#ifdef" || word == "#ifndef") {
    if (conditional.depth++ == 0) {
      conditional.line = number;
      conditional.opening = word;
    }
  } else if (word == "#endif" && conditional.depth > 0) {
    --conditional.depth;
  } else if (word != "#else" && word != "#elseif" && word != "#elif" &&
             word != "#elifdef" && word != "#elifndef") {
    return;
  }
  conditional.last_change = number;
}

// --- what a counted line emits ---

// The values of one data item: a string gives one per byte, and "[n]"
// after the value repeats it n times. Nothing when n is no plain number.
std::optional<std::int64_t> ItemValues(std::string_view item) {
  item = TrimBlanks(item);
  std::int64_t repeat = 1;
  if (item.ends_with(']')) {
    const std::size_t open = item.rfind('[');
    if (open == std::string_view::npos) return std::nullopt;
    const std::string_view count =
        TrimBlanks(item.substr(open + 1, item.size() - open - 2));
    if (count.empty() || count.size() > 9) return std::nullopt;
    repeat = 0;
    for (char c : count) {
      if (!IsAsciiDigit(c)) return std::nullopt;
      repeat = repeat * 10 + (c - '0');
    }
    item = TrimBlanks(item.substr(0, open));
  }
  const bool text =
      item.size() >= 2 && item.front() == '"' && item.back() == '"';
  return (text ? Length(item) - 2 : 1) * repeat;
}

// The values of a data line's operands, which commas outside strings
// separate.
std::optional<std::int64_t> DataValues(std::string_view operands) {
  std::int64_t values = 0;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= operands.size(); ++i) {
    if (i < operands.size() && operands[i] == '"') quoted = !quoted;
    if (i < operands.size() && (quoted || operands[i] != ',')) continue;
    const std::optional<std::int64_t> item =
        ItemValues(operands.substr(start, i - start));
    if (!item) return std::nullopt;
    values += *item;
    start = i + 1;
  }
  return values;
}

// What a data line emits against the longs counted for it.
void NoteDataLine(RunState& state, SourceNotes& notes, const std::string& word,
                  std::string_view operands, int longs) {
  const std::int64_t unit = word == "long" ? 4 : word == "word" ? 2 : 1;
  const std::optional<std::int64_t> values = DataValues(operands);
  const std::string counted = ", but the patterns count " + LongsText(longs);
  const std::string fix =
      ": every later bit moves; write one long a line, or keep the data out "
      "of the block";
  if (!values) {
    Note(state, word +
                    " with a repeat count emits as many values as it "
                    "says" +
                    counted + fix);
    return;
  }
  const std::int64_t bytes = *values * unit;
  if (bytes == 4 * longs) return;
  std::string text = word + " with " + NumberText(*values) +
                     (*values == 1 ? " value" : " values") + " emits ";
  text += bytes % 4 == 0
              ? LongsText(bytes / 4)
              : NumberText(bytes) + (bytes == 1 ? " byte" : " bytes");
  text += counted + fix;
  // An instruction after it starts on the next long: the count holds
  // unless data follows.
  if (bytes < 4 * longs && bytes > 4 * (longs - 1)) {
    notes.block.short_data = HeldNote{state.place.line, text};
    return;
  }
  Note(state, text);
}

// The directives and pseudo-instructions whose long count is not one.
bool NoteDirective(RunState& state, const std::string& word, int longs) {
  const std::string counted = ", but the patterns count " + LongsText(longs);
  if (word == "asmclk") {
    Note(state, "asmclk emits 6 longs (three instructions with ## operands)" +
                    counted +
                    ": every later bit moves; write the three instructions, "
                    "annotated, or keep asmclk out of the block");
  } else if (word == "res") {
    Note(state, "res reserves cog longs and emits none" + counted +
                    ": remove the annotation, and keep res after the block");
  } else if (word == "file") {
    Note(state, "file emits the bytes of a file" + counted +
                    ": keep it out of the block");
  } else if (IsDirectiveWithoutLong(word)) {
    Note(state, word + " emits no long" + counted + ": remove the annotation");
  } else if (word == "alignl" || word == "alignw") {
    Note(state, word +
                    (word == "alignl" ? " emits up to 3 bytes of padding"
                                      : " emits a byte of padding or none") +
                    counted +
                    ": remove the annotation, and align before the block");
  } else {
    return false;
  }
  return true;
}

// The words whose long count is not one: data, directives and asmclk, in
// lower case; the empty text for any other word. Checked for every counted
// line, so without allocating.
std::string_view CountWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "long", "word", "byte", "res",    "file",   "asmclk",
      "org",  "orgf", "orgh", "alignl", "alignw", "fit"};
  if (word.size() < 3 || word.size() > 6) return {};
  switch (LowerAscii(word[0])) {
    case 'a':
    case 'b':
    case 'f':
    case 'l':
    case 'o':
    case 'r':
    case 'w':
      break;
    default:
      return {};  // most instructions
  }
  for (std::string_view known : kWords) {
    if (known.size() != word.size()) continue;
    std::size_t i = 0;
    while (i < word.size() && LowerAscii(word[i]) == known[i]) ++i;
    if (i == word.size()) return known;
  }
  return {};
}

// Whether an indented line's code may begin with a count word or a
// condition, by its first three bytes: most instructions need no more.
// Three bytes as one number, for compares without a loop over bytes.
constexpr std::uint32_t Packed(char a, char b, char c) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<unsigned char>(c);
}

// Bit 32 * (a & 31) + (b & 31) for the first two bytes a, b of each count
// word and condition, in either case: a table of 1024 bits that tells most
// instructions apart by two bytes (a few other pairs share a bit, and go
// on to the three bytes' test).
constexpr std::array<std::uint32_t, 32> kCountWordPairs = [] {
  std::array<std::uint32_t, 32> pairs{};
  for (std::string_view start :
       {"lo", "wo", "by", "re", "fi", "as", "or", "al", "if", "_r"}) {
    pairs[static_cast<std::size_t>(start[0] & 31)] |= std::uint32_t{1}
                                                      << (start[1] & 31);
  }
  return pairs;
}();

[[gnu::always_inline]] inline bool MayBeginCountWord(std::string_view code) {
  if (code.size() < 3 ||
      (kCountWordPairs[static_cast<unsigned char>(code[0]) & 31u] >>
           (static_cast<unsigned char>(code[1]) & 31u) &
       1) == 0) {
    return false;
  }
  const std::uint32_t key =
      Packed(LowerAscii(code[0]), LowerAscii(code[1]), LowerAscii(code[2]));
  switch (key) {
    case Packed('l', 'o', 'n'):
    case Packed('w', 'o', 'r'):
    case Packed('b', 'y', 't'):
    case Packed('r', 'e', 's'):
    case Packed('f', 'i', 'l'):
    case Packed('a', 's', 'm'):
    case Packed('o', 'r', 'g'):
    case Packed('a', 'l', 'i'):
    case Packed('f', 'i', 't'):
    case Packed('i', 'f', '_'):
    case Packed('_', 'r', 'e'):
      return true;
    default:
      return false;
  }
}

// A line whose marks were recorded, `longs` of them per column, from
// `annotation`. `code` is its text before the comment marker,
// `commented_out` whether it was a comment line read from its second
// byte, `labelled` whether it begins in column 1.
struct CountedLine {
  std::string_view code;
  std::string_view annotation;
  int longs;
  bool commented_out;
  bool labelled;
};

// What a counted line's code begins with, after its label and condition.
struct CodeStart {
  std::string_view word;   // a count word, lower case; empty for others
  std::string_view code;   // from the count word on
  std::string_view label;  // a label that the line holds alone
};

// ReadCodeStart of code without blanks in front that may begin with a count
// word or a condition, or that is labelled.
[[gnu::noinline]] CodeStart ReadCodeWords(std::string_view code,
                                          bool labelled) {
  const std::string_view first = FirstWord(code);
  if (first.empty()) return {};
  const std::string_view word = CountWord(first);
  if (!word.empty()) return {word, code, {}};
  // An indented line begins with its instruction, or with a condition.
  if (!labelled && !IsCondition(first)) return {};
  std::size_t next = first.size();
  while (next < code.size() && IsBlank(code[next])) ++next;
  if (next == code.size()) {
    if (labelled && !IsKeyword(first)) return {{}, {}, first};
    return {};
  }
  // After a label, a condition, or both.
  std::string_view operands = AfterFirstWord(code);
  std::string_view second = FirstWord(operands);
  if (IsCondition(second)) {
    operands = AfterFirstWord(operands);
    second = FirstWord(operands);
  }
  return {CountWord(second), operands, {}};
}

// Only from the left: the blanks before a comment can be many, and this
// runs for every counted line.
std::string_view TrimLeftBlanks(std::string_view code) {
  while (!code.empty() && IsBlank(code.front())) code.remove_prefix(1);
  return code;
}

// `labelled`: the line begins in column 1, where its first word is a label.
CodeStart ReadCodeStart(std::string_view code, bool labelled) {
  code = TrimLeftBlanks(code);
  if (!labelled && !MayBeginCountWord(code)) return {};
  return ReadCodeWords(code, labelled);
}

// A counted line whose code is no instruction of one long (or of the longs
// its "##" operands give).
void NoteEmittedLongs(RunState& state, SourceNotes& notes,
                      const CodeStart& start, int longs) {
  if (!start.label.empty()) {
    Note(state, "the annotated line holds only the label " +
                    std::string(start.label) +
                    ": a compiler emits no long for it, but the patterns "
                    "count " +
                    LongsText(longs) +
                    "; put the annotation on the "
                    "instruction");
    return;
  }
  if (start.word.empty()) return;
  const std::string lower(start.word);
  if (lower == "long" || lower == "word" || lower == "byte") {
    NoteDataLine(state, notes, lower, AfterFirstWord(start.code), longs);
  } else {
    NoteDirective(state, lower, longs);
  }
}

// --- the code around a block: the skipf and execf that take its patterns ---

bool IsNameByte(char c) { return IsAlphanumeric(c) || c == '_'; }

// Whether `text` names `name` (Spin2 names ignore case).
bool NamesConstant(std::string_view text, std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t at = 0; at + name.size() <= text.size(); ++at) {
    if ((at > 0 && IsNameByte(text[at - 1])) ||
        (at + name.size() < text.size() &&
         IsNameByte(text[at + name.size()])) ||
        !EqualsIgnoringCase(text.substr(at, name.size()), name)) {
      continue;
    }
    return true;
  }
  return false;
}

// The code of a line: before its comment marker.
std::string_view CodeOf(const Settings& settings, std::string_view line) {
  const std::string& marker = settings.comment_string;
  // Most often one byte, as Spin2's "'": one look for it.
  const std::size_t at = marker.size() == 1 ? line.find(marker.front())
                         : marker.empty()   ? std::string_view::npos
                                            : line.find(marker);
  return line.substr(0, at);
}

// Eight bytes of `text` from `at`, as one word.
std::uint64_t WordAt(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Whether a byte of `word` is below `limit` (at most 128).
constexpr bool HasByteBelow(std::uint64_t word, std::uint64_t limit) {
  return ((word - kEachByte * limit) & ~word & kHighBits) != 0;
}

// Whether `text` holds the lower-case letter `letter` in either case.
bool HoldsLetter(std::string_view text, char letter) {
  const std::uint64_t folded = kEachByte * static_cast<unsigned char>(letter);
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    if (HasByteBelow((WordAt(text, at) | kEachByte * 0x20) ^ folded, 1)) {
      return true;
    }
  }
  for (; at < text.size(); ++at) {
    if (LowerAscii(text[at]) == letter) return true;
  }
  return false;
}

// Where the line that ends at `stop` in `text` begins: after the line end
// before it, or at the start. Eight bytes at a time while none of them is
// a control byte: the lines before a block can be long comments.
std::size_t LineStart(std::string_view text, std::size_t stop) {
  std::size_t begin = stop;
  for (;;) {
    while (begin >= 8 && !HasByteBelow(WordAt(text, begin - 8), '\r' + 1)) {
      begin -= 8;
    }
    const std::size_t floor = begin >= 8 ? begin - 8 : 0;
    for (; begin > floor; --begin) {
      const char c = text[begin - 1];
      if (c == '\n' || c == '\r') return begin;
    }
    if (begin == 0) return 0;
  }
}

// The label a line in column 1 begins with; empty for an indented line.
std::string_view LabelOf(std::string_view code) {
  if (code.empty() || IsBlank(code.front())) return {};
  const std::string_view first = FirstWord(code);
  return IsKeyword(first) ? std::string_view() : LineLabel(first);
}

// A skipf or execf instruction in `code`, numbered `line`.
std::optional<PatternUse> ReadUse(std::string_view code, std::int64_t line) {
  if (!LabelOf(code).empty()) code = AfterFirstWord(code);
  code = TrimBlanks(code);
  if (IsCondition(FirstWord(code))) code = AfterFirstWord(code);
  const std::string_view word = FirstWord(code);
  const bool skipf = EqualsIgnoringCase(word, "skipf");
  if (!skipf && !EqualsIgnoringCase(word, "execf")) return std::nullopt;
  const std::string_view operands = AfterFirstWord(code);
  std::string_view entry;
  if (const std::size_t bar = operands.rfind('|');
      !skipf && bar != std::string_view::npos) {
    entry = TrimBlanks(operands.substr(bar + 1));
    std::size_t end = 0;
    while (end < entry.size() &&
           (IsNameByte(entry[end]) || entry[end] == '.')) {
      ++end;
    }
    entry = entry.substr(0, end);
  }
  return PatternUse{line, skipf, std::string(operands), std::string(entry)};
}

// Whether code (a line before its comment) emits a long: no section line,
// directive without a long or label alone.
bool EmitsCode(std::string_view code) {
  if (IsSectionWord(FirstWord(code))) return false;
  if (!LabelOf(code).empty()) code = AfterFirstWord(code);
  code = TrimBlanks(code);
  if (code.empty()) return false;
  const std::string_view word = FirstWord(code);
  for (std::string_view directive : {"org", "orgf", "orgh", "fit", "res"}) {
    if (EqualsIgnoringCase(word, directive)) return false;
  }
  return true;
}

// Whether one of the first three words of code (a label, a condition, the
// instruction) is skipf or execf, by their look alone.
bool MayHoldUse(std::string_view code) {
  // Both end in "f": most lines hold none, told eight bytes at a time.
  if (!HoldsLetter(code, 'f')) return false;
  std::size_t at = 0;
  for (int word = 0; word < 3; ++word) {
    while (at < code.size() && IsBlank(code[at])) ++at;
    const std::size_t start = at;
    while (at < code.size() && !IsBlank(code[at])) ++at;
    if (at - start == 5 && (LowerAscii(code[start + 4]) == 'f') &&
        (EqualsIgnoringCase(code.substr(start, 5), "skipf") ||
         EqualsIgnoringCase(code.substr(start, 5), "execf"))) {
      return true;
    }
  }
  return false;
}

// An instruction of the block: the uses before it have their next line.
void NoteEmittingLine(RunState& state, SourceNotes& notes) {
  std::vector<PatternUse>& uses = notes.block.uses;
  for (auto use = uses.rbegin(); use != uses.rend() && use->next_line == 0;
       ++use) {
    use->next_line = state.place.line;
  }
}

// A block holds only so many uses of its own patterns; more are no
// program's.
constexpr std::size_t kMostUses = 64;

void NoteUseLine(RunState& state, SourceNotes& notes, std::string_view line) {
  std::vector<PatternUse>& uses = notes.block.uses;
  if (uses.size() >= kMostUses) return;
  if (std::optional<PatternUse> use =
          ReadUse(CodeOf(state.settings, line), state.place.line)) {
    uses.push_back(std::move(*use));
  }
}

void NoteFirstMark(RunState& state, SourceNotes& notes, std::size_t n,
                   const CountedLine& line) {
  BlockNotes& block_notes = notes.block;
  block_notes.columns[n].first_line = state.place.line;
  const std::string_view label =
      line.labelled ? LabelOf(line.code) : std::string_view();
  if (label.empty()) return;
  std::vector<std::string>& labels = block_notes.column_first_labels;
  if (labels.size() <= n) labels.resize(n + 1);
  labels[n].assign(label);
}

// The label of the line of column n's first mark; empty when it has none.
std::string_view FirstMarkLabel(const BlockNotes& notes, std::size_t n) {
  return n < notes.column_first_labels.size()
             ? std::string_view(notes.column_first_labels[n])
             : std::string_view();
}

// One use that names the constant of annotation column `n`.
void NoteUse(RunState& state, SourceNotes& notes, const PatternUse& use,
             std::size_t n, const std::string& constant,
             const std::string& name) {
  const BlockState& block = state.block;
  const BlockNotes& block_notes = notes.block;
  const bool skipf_block = block.mode == BlockMode::kSkipf;
  const std::string instruction = use.skipf ? "skipf" : "execf";
  if (use.skipf != skipf_block) {
    ReportNote(state, use.line,
               instruction + " takes " + constant + ", the pattern of " +
                   (skipf_block ? "a SKIPF" : "an EXECF") + " block (line " +
                   NumberText(block.label_lines[1]) + "): " +
                   (skipf_block ? "skipf runs it, as in skipf ##" + constant
                                : "execf runs it, as in execf ##(" + constant +
                                      " << 10) | entry"));
    return;
  }
  const std::int64_t first =
      n < block_notes.columns.size() ? block_notes.columns[n].first_line : 0;
  if (first == 0) return;
  const std::string begins = ", and the pattern of " + name +
                             " begins at line " + NumberText(first) +
                             ": every bit falls on the wrong long; ";
  if (use.skipf) {
    if (use.next_line == 0 || use.next_line == first) return;
    ReportNote(state, use.line,
               "skipf takes " + constant +
                   ", but applies it from the next instruction, at line " +
                   NumberText(use.next_line) + begins +
                   "put the skipf directly before line " + NumberText(first));
    return;
  }
  const std::string_view label = FirstMarkLabel(block_notes, n);
  if (use.entry.empty() || EqualsIgnoringCase(use.entry, label)) return;
  ReportNote(
      state, use.line,
      "execf takes " + constant + ", but jumps to " + use.entry + begins +
          (label.empty() ? "label line " + NumberText(first) + " and jump there"
                         : "jump to " + std::string(label)));
}

// At the block end: each use against each constant it names.
void NoteUses(RunState& state, SourceNotes& notes) {
  if (notes.block.uses.empty()) return;  // most blocks: no names to build
  const BlockState& block = state.block;
  const Settings& settings = state.settings;
  std::bitset<kMaxLabels + 1> named;
  for (std::size_t n = 0; n < block.columns.size(); ++n) {
    const std::size_t index = block.LabelIndex(block.columns[n].owner);
    if (index == 0 || named[index]) continue;
    named[index] = true;
    const std::string& name = block.pattern_names[index];
    const std::string constant =
        settings.name_prefix + name + settings.name_suffix;
    for (const PatternUse& use : notes.block.uses) {
      if (NamesConstant(use.operands, constant)) {
        NoteUse(state, notes, use, n, constant, name);
      }
    }
  }
}

// --- columns with a gap ---

// A counted line whose annotation ends before a column that holds marks
// leaves no bit there for its longs; that matters only when the column is
// marked again later, so the note waits for that mark and then names the
// first line of the gap.

// Bit n for each of the block's first `count` (at most 64) columns that
// holds marks: those where the plain owners hold no space. All `count`
// are columns of the block, and the owners' padding lies behind them, so
// sixteen bytes from any of them can be read.
std::uint64_t MarkedColumns(const BlockState& block, std::size_t count) {
  const char* owners = block.PlainOwners();
  std::uint64_t blank = 0;
#if defined(__SSE2__)
  for (std::size_t at = 0; at < count; at += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(owners + at));
    blank |= static_cast<std::uint64_t>(static_cast<unsigned>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))))
             << at;
  }
#else
  for (std::size_t at = 0; at < count; ++at) {
    blank |= static_cast<std::uint64_t>(owners[at] == ' ') << at;
  }
#endif
  const std::uint64_t columns =
      count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
  return ~blank & columns;
}

// Column n of the counted line, one that holds marks and that the counted
// line before did not reach while it held them, or that it never reached:
// its first mark, or the end of a gap. `last` is the block's long count
// after the last counted line that reached it, -1 when none did.
void NoteColumnAfterAbsence(RunState& state, SourceNotes& notes,
                            const CountedLine& line, std::size_t n,
                            std::int64_t last) {
  BlockNotes& block_notes = notes.block;
  const BlockState& block = state.block;
  const AnnotationColumn& column = block.columns[n];
  const char newest = column.marks.Newest();
  if (line.annotation[n] == ' ' || (newest != '0' && newest != '1')) return;
  if (last < 0) {
    NoteFirstMark(state, notes, n, line);
    return;
  }
  const std::size_t index = block.LabelIndex(column.owner);
  if (index == 0) return;
  // The first counted line after the column's last one.
  const auto gap = std::lower_bound(
      block_notes.counted_lines.begin(), block_notes.counted_lines.end(), last,
      [](const BlockNotes::CountedLine& counted, std::int64_t first) {
        return counted.first_long < first;
      });
  std::string text = "no mark for " + block.pattern_names[index];
  text.append(
      " here (the annotation ends before its column), but marks follow: "
      "the pattern takes no bit for this long, so every later bit moves; "
      "write | or ");
  text.push_back(column.owner);
  ReportNote(state, gap->line, text);
}

// The first 64 columns are followed as bits: the columns that the counted
// line before reached while they held marks (most often all of them) need
// no look, and their long count is written down only when a line passes
// them by. Columns further right are followed one by one.
void NoteColumnGaps(RunState& state, SourceNotes& notes,
                    const CountedLine& line) {
  const std::string_view annotation = line.annotation;
  BlockNotes& block_notes = notes.block;
  const BlockState& block = state.block;
  const std::int64_t before = block.long_count - line.longs;
  block_notes.counted_lines.push_back({before, state.place.line});
  std::vector<BlockNotes::ColumnNotes>& columns = block_notes.columns;
  if (columns.size() < annotation.size()) columns.resize(annotation.size());
  constexpr std::size_t kBitColumns = 64;
  const std::size_t width = std::min(annotation.size(), kBitColumns);
  const std::uint64_t reached = MarkedColumns(block, width);
  const std::uint64_t before_reached = block_notes.reached_columns;
  block_notes.reached_columns = reached;
  for (std::uint64_t left = before_reached & ~reached; left != 0;
       left &= left - 1) {
    columns[static_cast<std::size_t>(std::countr_zero(left))].longs = before;
  }
  for (std::uint64_t absent = reached & ~before_reached; absent != 0;
       absent &= absent - 1) {
    const auto n = static_cast<std::size_t>(std::countr_zero(absent));
    NoteColumnAfterAbsence(state, notes, line, n, columns[n].longs);
  }
  for (std::size_t n = kBitColumns; n < annotation.size(); ++n) {
    if (block.columns[n].marks.empty()) continue;
    std::int64_t& seen = columns[n].longs;
    const std::int64_t last = seen;
    seen = block.long_count;
    if (last >= before) continue;  // marked on the last counted line
    NoteColumnAfterAbsence(state, notes, line, n, last);
  }
}

// Whether `line` holds a "{": its masks tell, where it has them.
bool HoldsBrace(std::string_view line, const LineBytes& bytes) {
  if (bytes.whole()) return bytes.Of('{') != 0;
  return line.find('{') != std::string_view::npos;
}

void TrackSpin2Line(SourceNotes& notes, std::string_view line,
                    const LineBytes& bytes, std::int64_t number) {
  TrackConditional(notes.conditional, line, number);
  BraceComment& comment = notes.comment;
  notes.told_line = number;
  notes.line_in_comment = false;
  notes.line_may_open_comment = false;
  if (comment.depth == 0 && !HoldsBrace(line, bytes)) return;
  notes.line_may_open_comment = true;
  bool touched = comment.depth > 0;
  bool code = false;  // a byte of code outside every comment
  notes.line_comment = comment;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool pair = i + 1 < line.size() && line[i + 1] == c;
    if (comment.depth > 0) {
      if (comment.doc) {
        if (c == '}' && pair) {
          comment = BraceComment{};
          ++i;
        }
      } else if (c == '{') {
        ++comment.depth;
      } else if (c == '}') {
        --comment.depth;
      }
      continue;
    }
    if (c == '\'') break;  // a comment to the end of the line
    if (c == '{') {
      comment = BraceComment{1, pair, number};
      if (!touched) notes.line_comment = comment;
      touched = true;
      if (pair) ++i;
    } else if (c == '"') {
      code = true;
      const std::size_t close = line.find('"', i + 1);
      i = close == std::string_view::npos ? line.size() : close;
    } else if (!IsBlank(c)) {
      code = true;
    }
  }
  notes.line_in_comment = touched && !code;
}

// What an instruction without an annotation is noted as.
enum UnannotatedKind : int {
  kNoNote,
  kInstruction,
  kSkipfComment,
  kExecfComment,
  kDebug
};

UnannotatedKind UnannotatedNote(RunState& state, SourceNotes& notes,
                                std::string_view line) {
  if (line.empty() || notes.line_in_comment) return kNoNote;
  const std::string& marker = state.settings.comment_string;
  const std::int64_t c = marker.empty() ? 0 : Find(line, marker);
  std::string_view code = TrimBlanks(c > 0 ? Prefix(line, c - 1) : line);
  // A "#" begins conditional compilation; braces a comment.
  if (code.empty() || code.front() == '#' || code.front() == '{' ||
      code.front() == '}') {
    return kNoNote;
  }
  if (!IsBlank(line.front())) {
    // In column 1: a section keyword, a label, or an instruction.
    const std::string_view first = FirstWord(code);
    if (IsSectionWord(first)) return kNoNote;
    if (!IsKeyword(first)) code = AfterFirstWord(code);
    if (code.empty()) return kNoNote;  // a label alone
  }
  const std::string word = LowerAscii(FirstWord(code));
  if (IsDirectiveWithoutLong(word)) return kNoNote;
  if (word == "debug") return kDebug;
  const Settings& settings = state.settings;
  const std::string_view comment =
      c > 0 ? line.substr(static_cast<std::size_t>(c - 1)) : "";
  if (!settings.skipf_string.empty() &&
      comment.starts_with(settings.skipf_string)) {
    return kSkipfComment;
  }
  if (!settings.execf_string.empty() &&
      comment.starts_with(settings.execf_string)) {
    return kExecfComment;
  }
  return kInstruction;
}

void NoteUnannotated(RunState& state, std::int64_t line, int kind) {
  const Settings& settings = state.settings;
  if (kind == kDebug) {
    ReportNote(state, line,
               "debug() without an annotation emits a long only in a debug "
               "build: the patterns fit the build without debugging");
  } else if (kind == kSkipfComment || kind == kExecfComment) {
    const std::string& doc =
        kind == kSkipfComment ? settings.skipf_string : settings.execf_string;
    ReportNote(state, line,
               "the comment after this instruction begins with " + doc +
                   ", a block marker, so velmo reads no annotation in it: a "
                   "compiler emits the instruction, but the patterns count no "
                   "long for it, so every later bit moves; begin the comment "
                   "with a single " +
                   std::string(CommentMarker(settings)) + " and annotate it");
  } else {
    ReportNote(state, line,
               "instruction without an annotation: a compiler emits it, but "
               "the patterns count no long for it, so every later bit moves; "
               "annotate it");
  }
}

// An annotation after a tab that follows the comment marker: "'<TAB>|b".
// Only marks that the block can take count, so that a comment after a
// tab is no annotation.
bool AnnotationAfterTab(const RunState& state, std::string_view line) {
  const std::string& marker = state.settings.comment_string;
  if (marker.empty()) return false;
  const std::int64_t c = Find(line, marker);
  if (c <= 1 || TrimBlanks(Prefix(line, c - 1)).empty()) return false;
  std::string_view rest = line.substr(static_cast<std::size_t>(c));
  if (rest.empty() || rest.front() != '\t') return false;
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  std::size_t end = 0;
  bool marked = false;
  for (; end < rest.size() && !IsBlank(rest[end]); ++end) {
    const char ch = rest[end];
    if (ch != '|' && state.block.LabelIndex(ch) == 0) return false;
    marked = true;
  }
  return marked;
}

// Where a compiler and velmo find another comment: the line's first
// comment byte stands in a "..." string or a { } comment of the line, so
// a compiler's comment begins later. '"' or '{' for which, else 0.
char CommentByteQuoted(const RunState& state, const SourceNotes& notes,
                       std::string_view line, const LineBytes* bytes) {
  const std::string& marker = state.settings.comment_string;
  // A line whose code lies in a comment, or that begins in one, is noted
  // as such.
  const BraceComment& open = notes.line_comment;
  if (marker.size() != 1 || notes.line_in_comment ||
      (open.depth > 0 && open.line < state.place.line)) {
    return 0;
  }
  // Most lines hold neither a brace nor a quote.
  if (!notes.line_may_open_comment &&
      (bytes && bytes->Tells('"') ? bytes->Of('"') == 0
                                  : line.find('"') == std::string_view::npos)) {
    return 0;
  }
  const char comment = marker.front();
  bool quoted = false;
  std::int64_t depth = 0;
  for (const char c : line) {
    if (c == comment) return quoted ? '"' : depth > 0 ? '{' : 0;
    if (quoted) {
      quoted = c != '"';
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && depth > 0) {
      --depth;
    } else if (c == '"' && depth == 0) {
      quoted = true;
    }
  }
  return 0;
}

// The line after short data, which an instruction pads to its long: what
// is no instruction leaves the data short of it.
void NoteShortData(RunState& state, SourceNotes& notes, const CodeStart& next) {
  std::optional<HeldNote>& data = notes.block.short_data;
  if (!data) return;
  if (!next.word.empty() || !next.label.empty()) {
    ReportNote(state, data->line, data->text);
  }
  data.reset();
}

// The held notes of lines without an annotation, now that a mark follows.
void NoteHeldUnannotated(RunState& state, SourceNotes& notes) {
  std::vector<BlockNotes::Unannotated>& held = notes.block.unannotated;
  for (const BlockNotes::Unannotated& line : held) {
    NoteUnannotated(state, line.line, line.kind);
  }
  held.clear();
}

// Past so many held notes in a row the block is most likely one left open
// by mistake: they are noted as they come, as before a mark.
constexpr std::size_t kMostHeldNotes = 4096;

[[gnu::cold]] void NoteQuotedCommentByte(RunState& state, char quote) {
  const std::string& marker = state.settings.comment_string;
  Note(state, "the " + marker +
                  (quote == '"' ? " inside \"...\"" : " inside { }") +
                  " starts velmo's comment here, and a compiler's comment "
                  "begins later; " +
                  (quote == '"' ? "write the character as $27"
                                : "put the brace comment after the "
                                  "annotation"));
}

// An instruction line without a mark, after what every line is told.
[[gnu::noinline]] void NoteUnmarkedLine(RunState& state, SourceNotes& notes,
                                        std::string_view line) {
  BlockNotes& block_notes = notes.block;
  if (block_notes.noted_indented_marker) return;
  if (AnnotationAfterTab(state, line)) {
    Note(state,
         "a tab stands between the comment marker and the annotation: an "
         "annotation must follow the marker directly, so velmo reads none "
         "here, and the patterns count no long for this instruction; remove "
         "the tab");
    return;
  }
  const UnannotatedKind kind = UnannotatedNote(state, notes, line);
  if (kind == kNoNote) return;
  NoteEmittingLine(state, notes);
  NoteShortData(
      state, notes,
      ReadCodeStart(CodeOf(state.settings, line), !IsBlank(line.front())));
  if (!state.block.mark_recorded) NoteUseLine(state, notes, line);
  block_notes.unannotated.push_back({state.place.line, kind});
  if (block_notes.unannotated.size() > kMostHeldNotes)
    NoteHeldUnannotated(state, notes);
}

void NoteInstructionLine(RunState& state, SourceNotes& notes,
                         std::string_view line, std::string_view annotation,
                         const LineBytes* bytes) {
  if (const char quote = CommentByteQuoted(state, notes, line, bytes)) {
    NoteQuotedCommentByte(state, quote);
    if (annotation.empty()) return;
  }
  if (annotation.empty()) {
    NoteUnmarkedLine(state, notes, line);
  } else if (!notes.block.unannotated.empty()) {
    NoteHeldUnannotated(state, notes);
  }
}

[[gnu::cold]] void NoteLineInComment(RunState& state, SourceNotes& notes) {
  notes.block.noted_comment = true;
  Note(state, std::string("this line lies in the ") +
                  (notes.line_comment.doc ? "{{ }}" : "{ }") +
                  " comment opened at line " +
                  NumberText(notes.line_comment.line) +
                  ": velmo counts its longs, but a compiler emits nothing "
                  "for it, so every later bit moves; end the comment before "
                  "the block's lines, or remove their annotations");
}

[[gnu::cold]] void NoteLineInConditional(RunState& state, SourceNotes& notes) {
  notes.block.noted_conditional = true;
  std::string text =
      "this line stands between " + notes.conditional.opening + " at line " +
      NumberText(notes.conditional.line) +
      " and its #endif: velmo counts the lines there whatever the "
      "condition, a compiler emits them only where it holds, so the "
      "patterns fit that case alone; keep #if and #endif out of the block, "
      "or give each case a block of its own";
  // A block wholly within one section is all in or all out: only a
  // change of section before the block ends tells.
  if (notes.conditional.last_change > state.block.label_lines[1]) {
    Note(state, text);
  } else {
    notes.block.conditional = HeldNote{state.place.line, std::move(text)};
  }
}

// A counted line whose code begins with a count word, or that is labelled,
// or that follows short data.
[[gnu::noinline]] void NoteCountedCode(RunState& state, SourceNotes& notes,
                                       const CountedLine& line) {
  const CodeStart start = ReadCodeStart(line.code, line.labelled);
  NoteShortData(state, notes, start);
  NoteEmittedLongs(state, notes, start, line.longs);
}

// An instruction line before its marks, apart from the test that passes
// over most lines.
[[gnu::noinline]] void NoteLineBegins(RunState& state, SourceNotes& notes,
                                      const InstructionLineEvent& line) {
  const bool has_mark =
      line.annotation.find_first_not_of(' ') != std::string_view::npos;
  NoteInstructionLine(state, notes, line.text,
                      has_mark ? line.annotation : std::string_view(),
                      line.bytes);
}

void NoteCountedLine(RunState& state, SourceNotes& notes,
                     const CountedLine& line) {
  if (notes.line_in_comment && !notes.block.noted_comment) {
    NoteLineInComment(state, notes);
  }
  if (notes.conditional.depth > 0 && !notes.block.noted_conditional) {
    NoteLineInConditional(state, notes);
  }
  NoteColumnGaps(state, notes, line);
  if (line.commented_out || notes.line_in_comment) return;
  NoteEmittingLine(state, notes);
  // Most counted lines are indented instructions, whose first bytes tell
  // that they emit one long (after short data, that the data is padded).
  if (!line.labelled && !notes.block.short_data &&
      !MayBeginCountWord(TrimLeftBlanks(line.code))) {
    return;
  }
  NoteCountedCode(state, notes, line);
}

// The lines that the look back from a block's first definition reads.
constexpr int kLookBackLines = 6;

// Whether the last `lines` lines of `before` may hold a skipf or an
// execf: both end in "pf" or "cf", in either case, which the text before
// most blocks holds nowhere. Read sixteen bytes at a time from the end
// back, until twice as many line-end bytes as the lines need have passed,
// for a line ends in at most two; true where the lines are too long to
// tell so.
bool MayHoldUseNear(std::string_view before, int lines) {
  constexpr std::size_t kMostBytes = 4096;
  const auto ends_needed = static_cast<unsigned>(2 * (lines + 1));
  unsigned ends = 0;
  std::size_t end = before.size();
  // Whether the byte at `end`, the first of the bytes already read, is an
  // "f", for a pair across the edge.
  bool f_after = false;
#if defined(__SSE2__)
  for (; end >= 16; end -= 16) {
    if (ends >= ends_needed) return false;
    if (before.size() - end > kMostBytes) return true;
    const __m128i bytes = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(before.data() + end - 16));
    const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    const auto f = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(folded, _mm_set1_epi8('f'))));
    const auto p_or_c = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('p')),
                     _mm_cmpeq_epi8(folded, _mm_set1_epi8('c')))));
    if ((p_or_c & ((f >> 1) | (f_after ? 0x8000u : 0))) != 0) return true;
    f_after = (f & 1) != 0;
    // A few line ends a chunk: counted one by one, which costs less than
    // a count of bits where the processor has no instruction for it.
    for (auto line_ends = static_cast<unsigned>(_mm_movemask_epi8(
             _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))));
         line_ends != 0; line_ends &= line_ends - 1) {
      ++ends;
    }
  }
#endif
  for (; end > 0; --end) {
    if (ends >= ends_needed) return false;
    if (before.size() - end > kMostBytes) return true;
    const char c = static_cast<char>(before[end - 1] | 0x20);
    if ((c == 'p' || c == 'c') && f_after) return true;
    f_after = c == 'f';
    if (before[end - 1] == '\n' || before[end - 1] == '\r') ++ends;
  }
  return false;
}

void NoteBlockOpened(RunState& state, SourceNotes& notes,
                     std::string_view before) {
  // The last few lines before the first definition, last first, to the
  // nearest skipf or execf; the lines after it tell its next instruction.
  if (!MayHoldUseNear(before, kLookBackLines)) return;
  std::string_view after[kLookBackLines];  // the code of the lines after it
  std::int64_t number = state.place.line;
  std::size_t end = before.size();
  for (int k = 0; k < kLookBackLines && end > 0; ++k) {
    std::size_t stop = end - 1;
    if (before[stop] == '\n' && stop > 0 && before[stop - 1] == '\r') --stop;
    if (before[stop] != '\n' && before[stop] != '\r') return;
    const std::size_t begin = LineStart(before, stop);
    --number;
    end = begin;
    const std::string_view line = before.substr(begin, stop - begin);
    // The closing line of a block before: its code is not this block's.
    const Settings& settings = state.settings;
    if ((!settings.skipf_string.empty() &&
         line.starts_with(settings.skipf_string)) ||
        (!settings.execf_string.empty() &&
         line.starts_with(settings.execf_string))) {
      return;
    }
    const std::string_view code = CodeOf(settings, line);
    after[k] = code;
    if (!MayHoldUse(code)) continue;
    std::optional<PatternUse> use = ReadUse(code, number);
    if (!use) continue;
    // The nearest line after it that emits a long; none: the block's.
    for (int later = k - 1; later >= 0 && use->next_line == 0; --later) {
      const std::string_view text = TrimBlanks(after[later]);
      if (!text.empty() && text.front() != '#' && text.front() != '{' &&
          text.front() != '}' && EmitsCode(after[later])) {
        use->next_line = number + (k - later);
      }
    }
    notes.block.uses.push_back(std::move(*use));
    return;
  }
}

void NoteClosingLine(RunState& state, SourceNotes& notes, bool closes) {
  if (!closes) {
    if (notes.block.unmarked_closing_line == 0) {
      notes.block.unmarked_closing_line = state.place.line;
    }
    return;
  }
  NoteUses(state, notes);
  std::optional<HeldNote>& held = notes.block.conditional;
  if (held && (notes.conditional.depth == 0 ||
               notes.conditional.last_change > state.block.label_lines[1])) {
    ReportNote(state, held->line, held->text);
  }
}

void NoteIndentedMarker(RunState& state, SourceNotes& notes,
                        std::string_view line, std::string_view marker,
                        std::string_view tail) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == 0) return;
  const std::string_view text = line.substr(start);
  if (TrimBlanks(text) == marker) {
    if (state.block.label_set.empty()) return;
    notes.block.noted_indented_marker = true;
    Note(state, "indented marker " + std::string(marker) +
                    " does not close the block: a closing line begins with "
                    "the marker in column 1; move it there");
    return;
  }
  // A comment line whose name and label would define a variant in column 1.
  const std::string& comment = state.settings.comment_string;
  const std::string_view label = TrimLeft(tail).substr(0, 1);
  if (comment.size() == 1 && text.size() >= 2 && text[0] == comment[0] &&
      IsAsciiLetter(text[1]) && !label.empty() &&
      IsAlphanumeric(label.front())) {
    Note(state,
         "a definition line begins in column 1; this one is indented, so it "
         "defines nothing");
  }
}

// `skipf_marker` tells the definition's marker, looked at only where the
// block holds no mark yet.
[[gnu::cold, gnu::noinline]] void NoteStillOpen(RunState& state,
                                                SourceNotes& notes) {
  notes.block.noted_still_open = true;
  Note(state, "the block opened at line " +
                  NumberText(state.block.label_lines[1]) +
                  " is still open: close it before these definitions");
}

template <typename SkipfMarker>
void NoteDefinitionInOpenBlock(RunState& state, SourceNotes& notes,
                               SkipfMarker skipf_marker) {
  const BlockState& block = state.block;
  BlockNotes& block_notes = notes.block;
  // Definitions of another kind, or after marks, begin another block.
  if (block_notes.noted_still_open ||
      (!block.mark_recorded &&
       (skipf_marker() ? BlockMode::kSkipf : BlockMode::kExecf) ==
           block.mode)) {
    return;
  }
  NoteStillOpen(state, notes);
}

void NoteDefinitionPassedOver(RunState& state, std::string_view name_text) {
  if (name_text.empty()) return;
  const char first = name_text.front();
  // Only what looks meant as a name: a comment or a rule of dashes is not.
  if (!IsAsciiDigit(first) && first != '_') return;
  Note(state,
       "definition passed over: a pattern name begins with a letter, "
       "and " +
           std::string(FirstWord(name_text)) + " begins with " +
           std::string(1, first) + "; rename the variant");
}

[[gnu::cold, gnu::noinline]] void NoteMarkerReadAsLabel(RunState& state,
                                                        std::string_view name,
                                                        std::string_view marker,
                                                        std::string_view tail) {
  const Settings& settings = state.settings;
  const std::string_view label = TrimLeft(tail).substr(0, 1);
  std::string text = "the comment ";
  text.append(marker).append(TrimRight(tail)).append(" reads as the ");
  text.append(marker == settings.skipf_string ? "SKIPF" : "EXECF");
  text.append(" marker and the label ").append(label);
  text.append(": this line defines label ").append(label).append(" (");
  text.append(name).append("); if it is a comment, begin it with a single ");
  text.append(CommentMarker(settings));
  Note(state, text);
}

void NoteSourceEnd(RunState& state, SourceNotes& notes, LineReader& source) {
  const BlockState& block = state.block;
  if (!block.label_set.empty()) {
    const std::string& marker = block.mode == BlockMode::kSkipf
                                    ? state.settings.skipf_string
                                    : state.settings.execf_string;
    std::string text = "the block opened here (" + block.pattern_names[1] +
                       ") is still open at the end of the source, so velmo "
                       "writes nothing for it; ";
    if (const std::int64_t closing = notes.block.unmarked_closing_line) {
      text += "its closing line at line " + NumberText(closing) +
              " closes a block only once a mark was recorded, and none of its "
              "marks was: correct them";
    } else {
      text +=
          "close it with a line that begins with " + marker + " in column 1";
    }
    ReportNote(state, block.label_lines[1], text);
  }
  const std::int64_t left = source.BytesAfterCtrlZ();
  if (left > 0) {
    const std::int64_t line =
        state.place.line + (source.LineEndedByCtrlZ() ? 0 : 1);
    ReportNote(state, line,
               "a Ctrl-Z byte ends the source here: the " + NumberText(left) +
                   (left == 1 ? " byte after it is" : " bytes after it are") +
                   " never read; remove the Ctrl-Z");
  }
}

// A closing line with more than its marker: most often a comment that was
// meant to stay inside the block.
void NoteClosingText(RunState& state, std::string_view marker) {
  std::string text = "this line closed the block: it begins with the marker ";
  text.append(marker).append(" (a comment that begins so, such as ");
  text.append(marker).append(" text, ends a block)");
  Note(state, text);
}

[[gnu::cold]] void NoteCommentedOutLongs(RunState& state, int longs) {
  Note(state, longs == 1
                  ? "commented-out line counts 1 long in the patterns, but a "
                    "compiler emits none for it: remove the annotation or the "
                    "comment marker"
                  : "commented-out line counts " + std::to_string(longs) +
                        " longs in the patterns, but a compiler emits none "
                        "for them: remove the annotation or the comment "
                        "marker");
}

// --- the block end ---

// Labels that own no column get no constant: a program that uses the name
// finds no symbol.
void NoteLabelsWithoutColumns(RunState& state, const BlockNotes& notes) {
  const BlockState& block = state.block;
  std::array<bool, kMaxLabels + 1> owns{};
  for (const AnnotationColumn& column : block.columns) {
    owns[block.LabelIndex(column.owner)] = true;
  }
  for (std::size_t index = 1; index <= block.label_set.size(); ++index) {
    // A label read from a comment has its own note.
    if (owns[index] || notes.marker_read_labels.find(
                           block.label_set[index - 1]) != std::string::npos) {
      continue;
    }
    std::string text = "label ";
    text.push_back(block.label_set[index - 1]);
    text.append(" (").append(block.pattern_names[index]);
    text.append(") owns no column: no constant is written for it");
    ReportNote(state, block.label_lines[index], text);
  }
}

// What a constant name's pieces told of the whole name.
struct NameFacts {
  std::uint64_t hash;  // ConstantNames::Hash
  bool name_bytes;     // IsSpin2NameBytes
};

// A constant that a Spin2 compiler would refuse: not a name, or the name of
// one written before; or one it takes in place of its own symbol.
[[gnu::cold, gnu::noinline]] void NoteNameChecks(RunState& state,
                                                 std::string_view name,
                                                 const Spin2NameCheck& check,
                                                 std::int64_t closing_line) {
  if (!check.fault.empty()) {
    std::string text = "constant ";
    text.append(name).append(" is not a Spin2 name: ").append(check.fault);
    ReportNote(state, closing_line, text);
  }
  if (check.built_in) {
    std::string text = "constant ";
    text.append(name).append(
        " replaces Spin2's own symbol of that name: a compiler takes it "
        "without a word, and the code that uses the symbol gets the "
        "pattern; rename the variant");
    ReportNote(state, closing_line, text);
  }
}

[[gnu::cold, gnu::noinline]] void NoteEarlierName(RunState& state,
                                                  std::string_view name,
                                                  const EarlierName& earlier,
                                                  std::int64_t closing_line) {
  CountBuffer line;
  std::string text = "constant ";
  text.append(name).append(" is the same Spin2 name as ");
  text.append(earlier.name).append(", written at line ");
  text.append(CountText(earlier.line, line));
  if (earlier.name != name) text.append(" (Spin2 names ignore case)");
  ReportNote(state, closing_line, text);
}

void NoteConstantName(RunState& state, std::string_view name,
                      const NameFacts& facts, std::int64_t closing_line) {
  const Spin2NameCheck check = CheckSpin2Name(name, facts.name_bytes);
  if (!check.fault.empty() || check.built_in) {
    NoteNameChecks(state, name, check, closing_line);
  }
  if (const EarlierName* earlier =
          state.constant_names.Add(name, facts.hash, closing_line)) {
    NoteEarlierName(state, name, *earlier, closing_line);
  }
}

// An EXECF pattern's bit 0 stands for the first long after the jump: for
// a column whose first mark comes later, the jump must go to that line.
// Where that line has a label, a jump names it, and the execf found
// before the block is checked against it.
void NoteExecfEntry(RunState& state, const BlockNotes& notes,
                    const VariantResult& variant) {
  if (variant.late_start_line == 0) return;
  const std::size_t n = variant.column;
  if (n < notes.columns.size() &&
      notes.columns[n].first_line == variant.late_start_line &&
      !FirstMarkLabel(notes, n).empty()) {
    return;
  }
  CountBuffer buffer;
  const std::string_view line = CountText(variant.late_start_line, buffer);
  const std::string_view name = variant.constant_name;
  std::string text(name);
  text.append(" starts at line ").append(line);
  text.append(": EXECF must jump to this line (##(").append(name);
  text.append(" << 10) | label_of_line_").append(line).append(")");
  ReportNote(state, variant.late_start_line, text);
}

// The facts of the settings' affixes, found at the first block end.
NameAffixes AffixesOf(const Settings& settings) {
  NameAffixes affixes;
  affixes.known = true;
  affixes.constant_prefix_hash = ConstantNames::Hash({settings.name_prefix});
  affixes.zero_bits_prefix_hash =
      ConstantNames::Hash({settings.zerobits_prefix});
  affixes.constant_name_bytes = IsSpin2NameBytes(settings.name_prefix) &&
                                IsSpin2NameBytes(settings.name_suffix);
  affixes.zero_bits_name_bytes = IsSpin2NameBytes(settings.zerobits_prefix) &&
                                 IsSpin2NameBytes(settings.zerobits_suffix);
  affixes.same_prefixes = settings.name_prefix == settings.zerobits_prefix;
  return affixes;
}

// The facts of a variant's constant name and zero-bits name, from its
// pattern name between the affixes: its bytes are looked at once for both,
// and hashed once where both names begin alike.
struct VariantNames {
  NameFacts constant;
  NameFacts zero_bits;
};

VariantNames NamesOf(const NameAffixes& affixes, const Settings& settings,
                     std::string_view pattern_name, bool with_zero_bits) {
  bool pattern_bytes = true;
  std::uint64_t head = affixes.constant_prefix_hash;
  for (const char c : pattern_name) {
    head = ConstantNames::HashByte(head, c);
    pattern_bytes = pattern_bytes && IsSpin2NameByte(c);
  }
  VariantNames names{{ConstantNames::HashOn(head, settings.name_suffix),
                      pattern_bytes && affixes.constant_name_bytes},
                     {}};
  if (with_zero_bits) {
    const std::uint64_t zero_bits_head =
        affixes.same_prefixes
            ? head
            : ConstantNames::HashOn(affixes.zero_bits_prefix_hash,
                                    pattern_name);
    names.zero_bits = {
        ConstantNames::HashOn(zero_bits_head, settings.zerobits_suffix),
        pattern_bytes && affixes.zero_bits_name_bytes};
  }
  return names;
}

}  // namespace

bool Spin2Notes::SourceLine(RunState& state, std::string_view line,
                            const LineBytes& bytes) {
  TrackSpin2Line(notes_, line, bytes, state.place.line);
  return notes_.InBraceComment();
}

namespace {

// Whether the marker that stands just before a definition's tail is the
// SKIPF marker: the router looks for that one first, so where it stands
// there it is the one found.
bool SkipfMarkerBefore(const Settings& settings, std::string_view line,
                       std::string_view marker_tail) {
  const std::string& skipf = settings.skipf_string;
  const std::size_t at = line.size() - marker_tail.size();
  if (at < skipf.size()) return false;
  // Byte by byte: a marker is a few bytes, for which == would call memcmp.
  for (std::size_t i = 0; i < skipf.size(); ++i) {
    if (line[at - skipf.size() + i] != skipf[i]) return false;
  }
  return true;
}

}  // namespace

void Spin2Notes::DefinitionPassedOver(RunState& state,
                                      std::string_view name_text) {
  NoteDefinitionPassedOver(state, name_text);
}

void Spin2Notes::DefinitionInOpenBlock(RunState& state, std::string_view line,
                                       std::string_view marker_tail) {
  NoteDefinitionInOpenBlock(state, notes_, [&] {
    return SkipfMarkerBefore(state.settings, line, marker_tail);
  });
}

void Spin2Notes::LabelDefined(RunState& state, std::string_view line,
                              std::string_view name,
                              std::string_view marker_tail) {
  const std::string_view rest = TrimLeft(marker_tail);
  if (rest.size() <= 1 || rest[1] == ' ' || rest[1] == '\t') return;
  const Settings& settings = state.settings;
  NoteMarkerReadAsLabel(state, name,
                        SkipfMarkerBefore(settings, line, marker_tail)
                            ? settings.skipf_string
                            : settings.execf_string,
                        marker_tail);
  notes_.block.marker_read_labels.push_back(rest.front());
}

void Spin2Notes::BlockOpened(RunState& state, const LineReader& source) {
  NoteBlockOpened(state, notes_, source.TextBefore());
}

void Spin2Notes::IndentedMarker(RunState& state, std::string_view line,
                                bool skipf, std::string_view tail) {
  NoteIndentedMarker(
      state, notes_, line,
      skipf ? state.settings.skipf_string : state.settings.execf_string, tail);
}

void Spin2Notes::InstructionLineBegins(RunState& state,
                                       const InstructionLineEvent& line) {
  // A line that SourceLine was not told of holds no "{" and begins in no
  // comment; the line's second event finds the flags so too.
  if (notes_.told_line != state.place.line) {
    notes_.line_in_comment = false;
    notes_.line_may_open_comment = false;
    // Most lines: no quote (so no comment byte in one), no held notes to
    // give, and a mark.
    const LineBytes* bytes = line.bytes;
    if (bytes != nullptr && bytes->Tells('"') && bytes->Of('"') == 0 &&
        notes_.block.unannotated.empty() &&
        line.annotation.find_first_not_of(' ') != std::string_view::npos) {
      return;
    }
  }
  NoteLineBegins(state, notes_, line);
}

void Spin2Notes::InstructionLine(RunState& state,
                                 const InstructionLineEvent& line) {
  if (line.longs == 0) return;
  if (line.commented_out) NoteCommentedOutLongs(state, line.longs);
  const bool labelled = line.text.front() != ' ' && line.text.front() != '\t';
  NoteCountedLine(
      state, notes_,
      {line.code, line.annotation, line.longs, line.commented_out, labelled});
}

void Spin2Notes::BlockClosing(RunState& state, bool skipf,
                              std::string_view tail) {
  NoteClosingLine(state, notes_, true);
  // The block's own marker may carry a comment; another's closing the
  // block is most often a comment that was meant to stay inside.
  const bool own = skipf == (state.block.mode == BlockMode::kSkipf);
  if (!own && tail.find_first_not_of(" \t") != std::string_view::npos) {
    NoteClosingText(state, skipf ? state.settings.skipf_string
                                 : state.settings.execf_string);
  }
}

void Spin2Notes::ClosingLinePassedOver(RunState& state) {
  NoteClosingLine(state, notes_, false);
}

void Spin2Notes::BlockClosed(RunState& state, const BlockResult& result) {
  NoteLabelsWithoutColumns(state, notes_.block);
  const std::span<const VariantResult> variants = result.variants();
  // Every name's facts first, and their slots of the name table asked
  // for, so that the lookups that follow find them at hand.
  const Settings& settings = state.settings;
  if (!notes_.affixes.known) notes_.affixes = AffixesOf(settings);
  const NameAffixes& affixes = notes_.affixes;
  std::array<VariantNames, kMaxLabels + 1> facts;
  const ConstantNames& names = state.constant_names;
  for (std::size_t i = 0; i < variants.size() && i <= kMaxLabels; ++i) {
    facts[i] =
        NamesOf(affixes, settings, variants[i].pattern_name, result.zero_bits);
    names.Prefetch(facts[i].constant.hash);
    if (result.zero_bits) names.Prefetch(facts[i].zero_bits.hash);
  }
  const auto facts_of = [&](std::size_t i) {
    return i <= kMaxLabels
               ? facts[i]
               : NamesOf(affixes, settings, variants[i].pattern_name,
                         result.zero_bits);
  };
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const VariantResult& variant = variants[i];
    NoteConstantName(state, variant.constant_name, facts_of(i).constant,
                     result.closing_line);
    if (result.mode == BlockMode::kExecf && !variant.pattern_name.empty()) {
      NoteExecfEntry(state, notes_.block, variant);
    }
  }
  if (result.zero_bits) {
    for (std::size_t i = 0; i < variants.size(); ++i) {
      const VariantResult& variant = variants[i];
      if (variant.zero_bits_name.empty()) continue;
      NoteConstantName(state, variant.zero_bits_name, facts_of(i).zero_bits,
                       result.closing_line);
    }
  }
  notes_.block.Clear();
}

void Spin2Notes::SourceEnded(RunState& state, LineReader& source) {
  NoteSourceEnd(state, notes_, source);
}

}  // namespace velmo
