#include "blocks/spin2_notes.h"

#include <array>
#include <optional>
#include <span>
#include <string>

#include "base/numbers.h"
#include "base/text.h"
#include "blocks/router.h"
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
  const std::string lower = LowerAscii(word);
  return lower == "con" || lower == "var" || lower == "obj" || lower == "pub" ||
         lower == "pri" || lower == "dat";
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
  }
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
void NoteDataLine(RunState& state, const std::string& word,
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
  Note(state, text + counted + fix);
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
bool MayBeginCountWord(std::string_view code) {
  if (code.size() < 3) return false;
  const char key[3] = {LowerAscii(code[0]), LowerAscii(code[1]),
                       LowerAscii(code[2])};
  static constexpr std::string_view kStarts[] = {"lon", "wor", "byt", "res",
                                                 "fil", "asm", "org", "ali",
                                                 "fit", "if_", "_re"};
  for (std::string_view start : kStarts) {
    if (key[0] == start[0] && key[1] == start[1] && key[2] == start[2]) {
      return true;
    }
  }
  return false;
}

// A counted line whose code is no instruction of one long (or of the longs
// its "##" operands give). `labelled`: the line begins in column 1, where
// its first word is a label.
void NoteEmittedLongs(RunState& state, std::string_view code, int longs,
                      bool labelled) {
  // Only from the left: the blanks before a comment can be many, and this
  // runs for every counted line.
  while (!code.empty() && IsBlank(code.front())) code.remove_prefix(1);
  if (!labelled && !MayBeginCountWord(code)) return;
  const std::string_view first = FirstWord(code);
  if (first.empty()) return;
  std::string_view word = CountWord(first);
  if (word.empty()) {
    // An indented line begins with its instruction, or with a condition.
    if (!labelled && !IsCondition(first)) return;
    std::size_t next = first.size();
    while (next < code.size() && IsBlank(code[next])) ++next;
    if (next == code.size()) {
      if (labelled && !IsKeyword(first)) {
        Note(state, "the annotated line holds only the label " +
                        std::string(first) +
                        ": a compiler emits no long for it, but the patterns "
                        "count " +
                        LongsText(longs) +
                        "; put the annotation on the "
                        "instruction");
      }
      return;
    }
    // After a label, a condition, or both.
    std::string_view operands = AfterFirstWord(code);
    std::string_view second = FirstWord(operands);
    if (IsCondition(second)) {
      operands = AfterFirstWord(operands);
      second = FirstWord(operands);
    }
    word = CountWord(second);
    if (word.empty()) return;
    code = operands;
  }
  const std::string lower(word);
  if (lower == "long" || lower == "word" || lower == "byte") {
    NoteDataLine(state, lower, AfterFirstWord(code), longs);
  } else {
    NoteDirective(state, lower, longs);
  }
}

// Follows a line through Spin2's brace comments and conditional
// compilation ("#if" ... "#endif" in column 1). Lines that the fast scan
// passes over hold no "{" and no "#" in column 1, so they change neither.
void TrackSpin2Line(SourceNotes& notes, std::string_view line,
                    std::int64_t number) {
  TrackConditional(notes.conditional, line, number);
  BraceComment& comment = notes.comment;
  notes.line_in_comment = false;
  if (comment.depth == 0 && line.find('{') == std::string_view::npos) return;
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

// Inside a block: a line that records no mark (`line` as written).
void NoteUnannotatedLine(RunState& state, const SourceNotes& notes,
                         std::string_view line) {
  if (line.empty() || notes.line_in_comment) return;
  const std::string& marker = state.settings.comment_string;
  const std::int64_t c = marker.empty() ? 0 : Find(line, marker);
  std::string_view code = TrimBlanks(c > 0 ? Prefix(line, c - 1) : line);
  // A "#" begins conditional compilation; braces a comment.
  if (code.empty() || code.front() == '#' || code.front() == '{' ||
      code.front() == '}') {
    return;
  }
  if (!IsBlank(line.front())) {
    // In column 1: a section keyword, a label, or an instruction.
    const std::string_view first = FirstWord(code);
    if (IsSectionWord(first)) return;
    if (!IsKeyword(first)) code = AfterFirstWord(code);
    if (code.empty()) return;  // a label alone
  }
  const std::string word = LowerAscii(FirstWord(code));
  if (IsDirectiveWithoutLong(word)) return;
  if (word == "debug") {
    Note(state,
         "debug() without an annotation emits a long only in a debug "
         "build: the patterns fit the build without debugging");
    return;
  }
  const Settings& settings = state.settings;
  const std::string_view comment =
      c > 0 ? line.substr(static_cast<std::size_t>(c - 1)) : "";
  for (const std::string* doc :
       {&settings.skipf_string, &settings.execf_string}) {
    if (!doc->empty() && comment.starts_with(*doc)) {
      Note(state, "the comment after this instruction begins with " + *doc +
                      ", a block marker, so velmo reads no annotation in it: "
                      "a compiler emits the instruction, but the patterns "
                      "count no long for it, so every later bit moves; begin "
                      "the comment with a single " +
                      std::string(CommentMarker(settings)) +
                      " and annotate it");
      return;
    }
  }
  Note(state,
       "instruction without an annotation: a compiler emits it, but the "
       "patterns count no long for it, so every later bit moves; annotate it");
}

// Inside a block: a line whose marks were recorded, `longs` of them per
// column. `code` is its text before the comment marker, `commented_out`
// whether it was a comment line read from its second byte, `labelled`
// whether it begins in column 1.
void NoteCountedLine(RunState& state, SourceNotes& notes, std::string_view code,
                     int longs, bool commented_out, bool labelled) {
  if (notes.line_in_comment && !notes.block.noted_comment) {
    notes.block.noted_comment = true;
    Note(state, std::string("this line lies in the ") +
                    (notes.line_comment.doc ? "{{ }}" : "{ }") +
                    " comment opened at line " +
                    NumberText(notes.line_comment.line) +
                    ": velmo counts its longs, but a compiler emits nothing "
                    "for it, so every later bit moves; end the comment before "
                    "the block's lines, or remove their annotations");
  }
  if (notes.conditional.depth > 0 && !notes.block.noted_conditional) {
    notes.block.noted_conditional = true;
    Note(state, "this line stands between " + notes.conditional.opening +
                    " at line " + NumberText(notes.conditional.line) +
                    " and its #endif: velmo counts the lines there whatever "
                    "the condition, a compiler emits them only where it "
                    "holds, so the patterns fit that case alone; keep #if "
                    "and #endif out of the block, or give each case a block "
                    "of its own");
  }
  if (commented_out || notes.line_in_comment) return;
  NoteEmittedLongs(state, code, longs, labelled);
}

// Inside a block: a line whose first text is `marker` alone, indented.
void NoteIndentedMarker(RunState& state, std::string_view line,
                        std::string_view marker) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == 0 || TrimBlanks(line.substr(start)) != marker) return;
  Note(state, "indented marker " + std::string(marker) +
                  " does not close the block: a closing line begins with the "
                  "marker in column 1; move it there");
}

// A definition line whose name text (after the comment byte) does not begin
// with a letter, and so is passed over.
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

// A definition whose label character is followed by more text: most often
// a comment that begins with the marker. `tail` is the text after
// `marker`.
void NoteMarkerReadAsLabel(RunState& state, std::string_view name,
                           std::string_view marker, std::string_view tail) {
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

// At the end of the source: a block still open, a Ctrl-Z before the end.
void NoteSourceEnd(RunState& state, LineReader& source) {
  const BlockState& block = state.block;
  if (!block.label_set.empty()) {
    const std::string& marker = block.mode == BlockMode::kSkipf
                                    ? state.settings.skipf_string
                                    : state.settings.execf_string;
    ReportNote(state, block.label_lines[1],
               "the block opened here (" + block.pattern_names[1] +
                   ") is still open at the end of the source, so velmo "
                   "writes nothing for it; close it with a line that begins "
                   "with " +
                   marker + " in column 1");
  }
  const std::int64_t left = source.BytesAfterCtrlZ();
  if (left > 0) {
    const std::int64_t line =
        state.place.line + (source.LineEndedByCtrlZ() ? 0 : 1);
    ReportNote(state, line,
               "a Ctrl-Z byte ends the source here: the " + NumberText(left) +
                   (left == 1 ? " byte" : " bytes") +
                   " after it are never read; remove the Ctrl-Z");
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

void NoteCommentedOutLongs(RunState& state, int longs) {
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

// A constant that a Spin2 compiler would refuse: not a name, or the name of
// one written before; or one it takes in place of its own symbol.
void NoteConstantName(RunState& state, std::string_view name,
                      std::uint64_t hash, std::int64_t closing_line) {
  const std::string_view fault = Spin2NameFault(name);
  if (!fault.empty()) {
    std::string text = "constant ";
    text.append(name).append(" is not a Spin2 name: ").append(fault);
    ReportNote(state, closing_line, text);
  }
  if (IsSpin2BuiltInSymbol(name)) {
    std::string text = "constant ";
    text.append(name).append(
        " replaces Spin2's own symbol of that name: a compiler takes it "
        "without a word, and the code that uses the symbol gets the "
        "pattern; rename the variant");
    ReportNote(state, closing_line, text);
  }
  if (const EarlierName* earlier =
          state.constant_names.Add(name, hash, closing_line)) {
    CountBuffer line;
    std::string text = "constant ";
    text.append(name).append(" is the same Spin2 name as ");
    text.append(earlier->name).append(", written at line ");
    text.append(CountText(earlier->line, line));
    if (earlier->name != name) text.append(" (Spin2 names ignore case)");
    ReportNote(state, closing_line, text);
  }
}

// An EXECF pattern's bit 0 stands for the first long after the jump: for
// a column whose first mark comes later, the jump must go to that line.
void NoteExecfEntry(RunState& state, const VariantResult& variant) {
  if (variant.late_start_line == 0) return;
  CountBuffer buffer;
  const std::string_view line = CountText(variant.late_start_line, buffer);
  const std::string_view name = variant.constant_name;
  std::string text(name);
  text.append(" starts at line ").append(line);
  text.append(": EXECF must jump to this line (##(").append(name);
  text.append(" << 10) | label_of_line_").append(line).append(")");
  ReportNote(state, variant.late_start_line, text);
}

// The hashes of the block's constant and zero-bits names, taken all at
// once and their slots of the name table asked for, so that the lookups
// that follow find them at hand.
struct NameHashes {
  std::array<std::uint64_t, kMaxLabels + 1> constant;
  std::array<std::uint64_t, kMaxLabels + 1> zero_bits;
};

}  // namespace

bool Spin2Notes::SourceLine(RunState& state, std::string_view line) {
  TrackSpin2Line(notes_, line, state.place.line);
  return notes_.InBraceComment();
}

void Spin2Notes::DefinitionPassedOver(RunState& state,
                                      std::string_view name_text) {
  NoteDefinitionPassedOver(state, name_text);
}

void Spin2Notes::LabelDefined(RunState& state, std::string_view line,
                              std::string_view name,
                              std::string_view marker_tail) {
  const std::string_view rest = TrimLeft(marker_tail);
  if (rest.size() <= 1 || rest[1] == ' ' || rest[1] == '\t') return;
  const Settings& settings = state.settings;
  const Marker marker = FindMarker(line, settings);
  NoteMarkerReadAsLabel(
      state, name, marker.skipf ? settings.skipf_string : settings.execf_string,
      marker_tail);
  notes_.block.marker_read_labels.push_back(rest.front());
}

void Spin2Notes::MarkerInBlock(RunState& state, std::string_view line,
                               bool skipf) {
  NoteIndentedMarker(
      state, line,
      skipf ? state.settings.skipf_string : state.settings.execf_string);
}

void Spin2Notes::InstructionLine(RunState& state,
                                 const InstructionLineEvent& line) {
  if (line.longs == 0) {
    if (line.annotation.find_first_not_of(' ') == std::string_view::npos) {
      NoteUnannotatedLine(state, notes_, line.text);
    }
    return;
  }
  if (line.commented_out) NoteCommentedOutLongs(state, line.longs);
  const bool labelled = line.text.front() != ' ' && line.text.front() != '\t';
  NoteCountedLine(state, notes_, line.code, line.longs, line.commented_out,
                  labelled);
}

void Spin2Notes::BlockClosing(RunState& state, bool skipf,
                              std::string_view tail) {
  // The block's own marker may carry a comment; another's closing the
  // block is most often a comment that was meant to stay inside.
  const bool own = skipf == (state.block.mode == BlockMode::kSkipf);
  if (!own && tail.find_first_not_of(" \t") != std::string_view::npos) {
    NoteClosingText(state, skipf ? state.settings.skipf_string
                                 : state.settings.execf_string);
  }
}

void Spin2Notes::BlockClosed(RunState& state, const BlockResult& result) {
  NoteLabelsWithoutColumns(state, notes_.block);
  const std::span<const VariantResult> variants = result.variants();
  NameHashes hashes;
  const ConstantNames& names = state.constant_names;
  for (std::size_t i = 0; i < variants.size() && i <= kMaxLabels; ++i) {
    hashes.constant[i] = ConstantNames::Hash({variants[i].constant_name});
    names.Prefetch(hashes.constant[i]);
    if (result.zero_bits) {
      hashes.zero_bits[i] = ConstantNames::Hash({variants[i].zero_bits_name});
      names.Prefetch(hashes.zero_bits[i]);
    }
  }
  const auto hash = [&](const std::array<std::uint64_t, kMaxLabels + 1>& of,
                        std::size_t i, const std::string& name) {
    return i <= kMaxLabels ? of[i] : ConstantNames::Hash({name});
  };
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const VariantResult& variant = variants[i];
    NoteConstantName(state, variant.constant_name,
                     hash(hashes.constant, i, variant.constant_name),
                     result.closing_line);
    if (result.mode == BlockMode::kExecf && !variant.pattern_name.empty()) {
      NoteExecfEntry(state, variant);
    }
  }
  if (result.zero_bits) {
    for (std::size_t i = 0; i < variants.size(); ++i) {
      const VariantResult& variant = variants[i];
      if (variant.zero_bits_name.empty()) continue;
      NoteConstantName(state, variant.zero_bits_name,
                       hash(hashes.zero_bits, i, variant.zero_bits_name),
                       result.closing_line);
    }
  }
  notes_.block = BlockNotes{};
}

void Spin2Notes::SourceEnded(RunState& state, LineReader& source) {
  NoteSourceEnd(state, source);
}

}  // namespace velmo
