// The notes for Spin2 sources, one table: each row is a small source, its
// settings, and the exact standard error it gives. Notes change nothing
// else: with show.notes 0 the status and the output are the same, and
// standard error loses only the note lines.
#include "blocks/spin2_notes.h"

#include <gtest/gtest.h>

#include <sstream>

#include "run/driver.h"
#include "support/memory_platform.h"

namespace velmo {
namespace {

struct Outcome {
  ExitStatus status;
  std::string err, output;
};

Outcome RunOn(const std::string& settings, const std::string& source) {
  MemoryFileSystem fs;
  fs.files["VELMO.INI"] = settings;
  fs.files["DEMO.SPIN2"] = source;
  MemoryConsole console;
  const ExitStatus status = RunVelmo({"demo"}, fs, console);
  return {status, console.err, fs.files["DEMO.VLM"]};
}

std::string WithoutNotes(const std::string& err) {
  std::istringstream lines(err);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(": note: ") == std::string::npos) kept += line + "\n";
  }
  return kept;
}

// `text` (UTF-8, characters below U+10000) as UTF-16 with its mark.
std::string Utf16(std::string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    unsigned unit = length == 1 ? lead : lead & (length == 2 ? 0x1Fu : 0x0Fu);
    for (std::size_t k = 1; k < length; ++k) {
      unit = unit << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    i += length;
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes.push_back(big_endian ? high : low);
    bytes.push_back(big_endian ? low : high);
  }
  return bytes;
}

// A block with a fault at line 4 and a character whose UTF-16 form holds a
// Ctrl-Z byte.
constexpr std::string_view kUtf16Block =
    "'A ''' a\r\n"
    " nop ' a \xE2\x80\x9A\r\n"
    "\r\n"
    " nop ' x\r\n"
    "'''\r\n";

// A block whose "skipf" before it has its "f" sixteen bytes before the
// definition: the look back reads the text before a block sixteen bytes
// at a time from the end back.
constexpr std::string_view kSkipfAtAnEdge =
    "  skipf  ##pa_      \r\n"
    "'pa '' p\r\n"
    "'mi '' m\r\n"
    "entry   mov y, #0 ' pm\r\n"
    "        add y, x ' p|\r\n"
    "''\r\n";

// An instruction line whose annotation is "a", 62 "|" and `last`: as wide
// as 64 columns and more.
std::string WideLine(std::string_view code, std::string_view last) {
  return std::string(code) + " ' a" + std::string(62, '|') + std::string(last) +
         "\r\n";
}

TEST(Spin2NotesTest, EachTrapAndEachCleanShape) {
  struct Case {
    std::string settings, source, err;
  } cases[] = {
      // A labelled instruction without an annotation.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "l1      nop\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: instruction without an annotation: a compiler "
       "emits it, but the patterns count no long for it, so every later bit "
       "moves; annotate it\n"},
      // An indented instruction with a doc comment.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "        nop '' sets bit 1\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: the comment after this instruction begins with '', "
       "a block marker, so velmo reads no annotation in it: a compiler emits "
       "the instruction, but the patterns count no long for it, so every later "
       "bit moves; begin the comment with a single ' and annotate it\n"},
      // A labelled instruction with a doc comment.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "l1      nop '' sets bit 1\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: the comment after this instruction begins with '', "
       "a block marker, so velmo reads no annotation in it: a compiler emits "
       "the instruction, but the patterns count no long for it, so every later "
       "bit moves; begin the comment with a single ' and annotate it\n"},
      // Where a longer comment marker lets code define a label.
      {"comment.string = //", "l1      nop '' sets bit 1\r\n",
       "DEMO.SPIN2:1: note: the comment '' sets bit 1 reads as the EXECF "
       "marker and the label s: this line defines label s (l1); if it is a "
       "comment, begin it with a single '\n"
       "DEMO.SPIN2:1: note: the block opened here (l1) is still open at the "
       "end of the source, so velmo writes nothing for it; close it with a "
       "line that begins with '' in column 1\n"},
      // Code with a doc comment before a block opens none.
      {"",
       "start   mov x, #1 '' set up x\r\n"
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       ""},
      // Where a longer comment marker lets it open one.
      {"comment.string = //",
       "start   mov x, #1 '' set up x\r\n"
       "A ''' a\r\n",
       "DEMO.SPIN2:1: note: the comment '' set up x reads as the EXECF marker "
       "and the label s: this line defines label s (start); if it is a "
       "comment, begin it with a single '\n"
       "DEMO.SPIN2:2: note: the block opened at line 1 is still open: close it "
       "before these definitions\n"
       "DEMO.SPIN2:1: note: the block opened here (start) is still open at the "
       "end of the source, so velmo writes nothing for it; close it with a "
       "line that begins with '' in column 1\n"},
      // Lines in a { } comment, noted once per block.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "{\r\n"
       "        nop ' ab\r\n"
       "        nop ' ab\r\n"
       "}\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:5: note: this line lies in the { } comment opened at line "
       "4: velmo counts its longs, but a compiler emits nothing for it, so "
       "every later bit moves; end the comment before the block's lines, or "
       "remove their annotations\n"},
      // {{ }} does not nest, { } does.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "{{ old code { }\r\n"
       "        nop ' ab\r\n"
       "}}\r\n"
       "{ a { b } still\r\n"
       "        nop ' ab\r\n"
       "}\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:5: note: this line lies in the {{ }} comment opened at line "
       "4: velmo counts its longs, but a compiler emits nothing for it, so "
       "every later bit moves; end the comment before the block's lines, or "
       "remove their annotations\n"},
      // A comment that opens and closes on the annotated line.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "{ nop ' ab }\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: this line lies in the { } comment opened at line "
       "4: velmo counts its longs, but a compiler emits nothing for it, so "
       "every later bit moves; end the comment before the block's lines, or "
       "remove their annotations\n"},
      // A comment opened before the block.
      {"",
       "{\r\n"
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "}\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: this line lies in the { } comment opened at line "
       "1: velmo counts its longs, but a compiler emits nothing for it, so "
       "every later bit moves; end the comment before the block's lines, or "
       "remove their annotations\n"},
      // Lines between #ifdef and #endif, noted once per block.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "#ifdef X\r\n"
       "        nop ' ab\r\n"
       "#else\r\n"
       "        nop ' ab\r\n"
       "#endif\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:5: note: this line stands between #ifdef at line 4 and its "
       "#endif: velmo counts the lines there whatever the condition, a "
       "compiler emits them only where it holds, so the patterns fit that case "
       "alone; keep #if and #endif out of the block, or give each case a block "
       "of its own\n"},
      // An annotated label alone.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "mid             ' ab\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: the annotated line holds only the label mid: a "
       "compiler emits no long for it, but the patterns count 1 long; put the "
       "annotation on the instruction\n"},
      // Data and pseudo-instructions whose long count is not one.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "        long    0, 0    ' ab\r\n"
       "        asmclk          ' ab\r\n"
       "        word    1       ' ab\r\n"
       "        byte    1, 2, 3 ' ab\r\n"
       "buf     long    0[4]    ' ab\r\n"
       "        long    0[n]    ' ab\r\n"
       "        res     1       ' ab\r\n"
       "        file    \"x.bin\" ' ab\r\n"
       "        orgh            ' ab\r\n"
       "        alignl          ' ab\r\n"
       "        alignw          ' ab\r\n"
       "        fit             ' ab\r\n"
       "        org             ' ab\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: long with 2 values emits 2 longs, but the patterns "
       "count 1 long: every later bit moves; write one long a line, or keep "
       "the data out of the block\n"
       "DEMO.SPIN2:5: note: asmclk emits 6 longs (three instructions with ## "
       "operands), but the patterns count 1 long: every later bit moves; write "
       "the three instructions, annotated, or keep asmclk out of the block\n"
       "DEMO.SPIN2:6: note: word with 1 value emits 2 bytes, but the patterns "
       "count 1 long: every later bit moves; write one long a line, or keep "
       "the data out of the block\n"
       "DEMO.SPIN2:7: note: byte with 3 values emits 3 bytes, but the patterns "
       "count 1 long: every later bit moves; write one long a line, or keep "
       "the data out of the block\n"
       "DEMO.SPIN2:8: note: long with 4 values emits 4 longs, but the patterns "
       "count 1 long: every later bit moves; write one long a line, or keep "
       "the data out of the block\n"
       "DEMO.SPIN2:9: note: long with a repeat count emits as many values as "
       "it says, but the patterns count 1 long: every later bit moves; write "
       "one long a line, or keep the data out of the block\n"
       "DEMO.SPIN2:10: note: res reserves cog longs and emits none, but the "
       "patterns count 1 long: remove the annotation, and keep res after the "
       "block\n"
       "DEMO.SPIN2:11: note: file emits the bytes of a file, but the patterns "
       "count 1 long: keep it out of the block\n"
       "DEMO.SPIN2:12: note: orgh emits no long, but the patterns count 1 "
       "long: remove the annotation\n"
       "DEMO.SPIN2:13: note: alignl emits up to 3 bytes of padding, but the "
       "patterns count 1 long: remove the annotation, and align before the "
       "block\n"
       "DEMO.SPIN2:14: note: alignw emits a byte of padding or none, but the "
       "patterns count 1 long: remove the annotation, and align before the "
       "block\n"
       "DEMO.SPIN2:15: note: fit emits no long, but the patterns count 1 long: "
       "remove the annotation\n"
       "DEMO.SPIN2:16: note: org emits no long, but the patterns count 1 long: "
       "remove the annotation\n"},
      // Data of one long.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "        long    0       ' ab\r\n"
       "        byte    1, 2, 3, 4 ' ab\r\n"
       "        byte    \"abc\", 0 ' ab\r\n"
       "        word    1, 2    ' ab\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       ""},
      // The block's own closing marker with a comment.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "''' end of the read block\r\n",
       ""},
      // Another marker's line closes the block.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "'' Returns the sum\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: this line closed the block: it begins with the "
       "marker '' (a comment that begins so, such as '' text, ends a block)\n"},
      // An indented closing marker; the block stays open.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "        '''\r\n",
       "DEMO.SPIN2:4: note: indented marker ''' does not close the block: a "
       "closing line begins with the marker in column 1; move it there\n"
       "DEMO.SPIN2:1: note: the block opened here (A) is still open at the end "
       "of the source, so velmo writes nothing for it; close it with a line "
       "that begins with ''' in column 1\n"},
      // A name that begins with a digit.
      {"",
       "'2way ''' a\r\n"
       "        nop ' a\r\n"
       "'''\r\n",
       "DEMO.SPIN2:1: note: definition passed over: a pattern name begins with "
       "a letter, and 2way begins with 2; rename the variant\n"},
      // Another marker with only a tab behind it closes the block quietly.
      {"",
       "'A ''' a\r\n"
       "        nop             ' a\r\n"
       "''\t\r\n",
       ""},
      // A marker indented by a tab.
      {"",
       "'A ''' a\r\n"
       "        nop             ' a\r\n"
       "\t'''\r\n",
       "DEMO.SPIN2:3: note: indented marker ''' does not close the block: a "
       "closing line begins with the marker in column 1; move it there\n"
       "DEMO.SPIN2:1: note: the block opened here (A) is still open at the end "
       "of the source, so velmo writes nothing for it; close it with a line "
       "that begins with ''' in column 1\n"},
      // A name that begins with an underscore.
      {"",
       "'_way ''' a\r\n"
       "        nop ' a\r\n"
       "'''\r\n",
       "DEMO.SPIN2:1: note: definition passed over: a pattern name begins with "
       "a letter, and _way begins with _; rename the variant\n"},
      // A label with a tab behind it is read as a label alone.
      {"",
       "'A ''' a\t(the first)\r\n"
       "        nop ' a\r\n"
       "'''\r\n",
       ""},
      // A constant that replaces a built-in symbol.
      {"",
       "'clkfreq ''' a\r\n"
       "        nop ' a\r\n"
       "'''\r\n",
       "DEMO.SPIN2:3: note: constant clkfreq_ replaces Spin2's own symbol of "
       "that name: a compiler takes it without a word, and the code that uses "
       "the symbol gets the pattern; rename the variant\n"},
      // A Ctrl-Z before the last line.
      {"",
       "'A ''' a\r\n"
       " nop 'a\r\n"
       "'''\r\n"
       "\x1a"
       "'B ''' b\r\n"
       " nop 'b\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: a Ctrl-Z byte ends the source here: the 24 bytes "
       "after it are never read; remove the Ctrl-Z\n"},
      // A Ctrl-Z inside a line.
      {"",
       "'A ''' a\r\n"
       " nop 'a\r\n"
       "'''\x1a"
       "'B ''' b\r\n",
       "DEMO.SPIN2:3: note: a Ctrl-Z byte ends the source here: the 10 bytes "
       "after it are never read; remove the Ctrl-Z\n"},
      // A Ctrl-Z as the last byte.
      {"",
       "'A ''' a\r\n"
       " nop 'a\r\n"
       "'''\r\n"
       "\x1a"
       "",
       ""},
      // The same name twice, and in another case.
      {"",
       "'Path '' a\r\n"
       " nop 'a\r\n"
       "''\r\n"
       "'Path '' a\r\n"
       " nop 'a\r\n"
       "''\r\n"
       "'path '' a\r\n"
       " nop 'a\r\n"
       "''\r\n",
       "DEMO.SPIN2:6: note: constant Path_ is the same Spin2 name as Path_, "
       "written at line 3\n"
       "DEMO.SPIN2:9: note: constant path_ is the same Spin2 name as Path_, "
       "written at line 3 (Spin2 names ignore case)\n"},
      // An EXECF column whose first mark comes later.
      {"",
       "'plus '' p\r\n"
       "'minus '' m\r\n"
       "        mov y, #0 ' p\r\n"
       "        add y, x ' pm\r\n"
       "        sub y, x ' |m\r\n"
       "''\r\n",
       "DEMO.SPIN2:4: note: minus_ starts at line 4: EXECF must jump to this "
       "line (##(minus_ << 10) | label_of_line_4)\n"},
      // Clean: a labelled annotated instruction and ## lines.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "l1      nop             ' ab\r\n"
       "        mov     x, ##100000 ' ab\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       ""},
      // Clean: directives, comments and doc comments outside blocks.
      {"",
       "{ header }\r\n"
       "#ifdef X\r\n"
       "CON _clkfreq = 1\r\n"
       "#endif\r\n"
       "        org\r\n"
       "PUB f() '' doc\r\n"
       "        byte \"{\", 0\r\n"
       "' {not a comment\r\n"
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       ""},
      // Commented-out lines that still count.
      {"",
       "'A ''' a\r\n"
       " nop 'a\r\n"
       "' nop 'a\r\n"
       "\t' mov x, ##5 '|\r\n"
       "'''\r\n",
       "DEMO.SPIN2:3: note: commented-out line counts 1 long in the patterns, "
       "but a compiler emits none for it: remove the annotation or the comment "
       "marker\n"
       "DEMO.SPIN2:4: note: commented-out line counts 2 longs in the patterns, "
       "but a compiler emits none for them: remove the annotation or the "
       "comment marker\n"},
      // Instructions without annotations, and debug().
      {"",
       "'A ''' a\r\n"
       " nop 'a\r\n"
       " add x, #1\r\n"
       "\tsub x, #1 ' (plain comment)\r\n"
       " debug(udec(x))\r\n"
       " nop '|\r\n"
       "'''\r\n",
       "DEMO.SPIN2:3: note: instruction without an annotation: a compiler "
       "emits it, but the patterns count no long for it, so every later bit "
       "moves; annotate it\n"
       "DEMO.SPIN2:4: note: instruction without an annotation: a compiler "
       "emits it, but the patterns count no long for it, so every later bit "
       "moves; annotate it\n"
       "DEMO.SPIN2:5: note: debug() without an annotation emits a long only in "
       "a debug build: the patterns fit the build without debugging\n"
       "DEMO.SPIN2:6: warning: 1 after space for A\n"},
      // A label that owns no column.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       " nop 'a\r\n"
       "'''\r\n",
       "DEMO.SPIN2:2: note: label b (B) owns no column: no constant is written "
       "for it\n"},
      // Constants that are no Spin2 names: not a name.
      {"name.prefix = 9",
       "'A '' a\r\n"
       " nop 'a\r\n"
       "''\r\n",
       "DEMO.SPIN2:3: note: constant 9A_ is not a Spin2 name: a name begins "
       "with a letter or _\n"},
      // Constants that are no Spin2 names: a reserved word.
      {"name.suffix =",
       "'Org '' a\r\n"
       " nop 'a\r\n"
       "''\r\n",
       "DEMO.SPIN2:3: note: constant Org is not a Spin2 name: it is a reserved "
       "word\n"},
      // Constants that are no Spin2 names: a byte no name holds.
      {"name.suffix = -x",
       "'A '' a\r\n"
       " nop 'a\r\n"
       "''\r\n",
       "DEMO.SPIN2:3: note: constant A-x is not a Spin2 name: a name holds "
       "only letters, digits and _\n"},
      // Clean: comment lines, directives, a label alone, a blank line.
      {"",
       "'A ''' a\r\n"
       " nop 'a\r\n"
       "' a comment\r\n"
       "        ' an indented comment\r\n"
       "loop\r\n"
       " org\r\n"
       "\tres 1\r\n"
       " fit 496\r\n"
       " orgh\r\n"
       " ORG\r\n"
       "\tRES 1\r\n"
       "#ifdef X\r\n"
       "#endif\r\n"
       "   \r\n"
       "'''\r\n",
       ""},
      // A column with a gap that marks follow.
      {"",
       "'va ''' a\r\n"
       "'vb ''' b\r\n"
       "'vc ''' c\r\n"
       " nop ' abc\r\n"
       " add x,#1 ' a|\r\n"
       " sub x,#1 ' ab|\r\n"
       " mov x,#2 ' abc\r\n"
       "'''\r\n",
       "DEMO.SPIN2:5: note: no mark for vc here (the annotation ends before "
       "its column), but marks follow: the pattern takes no bit for this "
       "long, so every later bit moves; write | or c\n"},
      // Gaps on either side of the 64th column, which the notes follow
      // as bits up to there and one by one past it.
      {"",
       "'va ''' a\r\n"
       "'vb ''' b\r\n"
       "'vc ''' c\r\n" +
           WideLine(" nop", "bc") + WideLine(" add x,#1", "b") +
           WideLine(" sub x,#1", "") + WideLine(" mov x,#2", "bc") + "'''\r\n",
       "DEMO.SPIN2:6: note: no mark for vb here (the annotation ends before "
       "its column), but marks follow: the pattern takes no bit for this "
       "long, so every later bit moves; write | or b\n"
       "DEMO.SPIN2:5: note: no mark for vc here (the annotation ends before "
       "its column), but marks follow: the pattern takes no bit for this "
       "long, so every later bit moves; write | or c\n"},
      // Clean: a brace comment on a line of its own; the line after it is
      // no comment's.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       "        nop             ' ab\r\n"
       "{ a comment on a line of its own }\r\n"
       "        nop             ' ab\r\n"
       "'''\r\n",
       ""},
      // Clean: columns that end for good, and one that a space ends.
      {"",
       "'va ''' a\r\n"
       "'vb ''' b\r\n"
       "'vc ''' c\r\n"
       " nop ' abc\r\n"
       " add x,#1 ' a||\r\n"
       " sub x,#1 ' ab\r\n"
       " mov x,#2 ' a\r\n"
       "'''\r\n",
       ""},
      // Indented definition lines.
      {"",
       "    'va ''' a\r\n"
       "\t'vb ''' b\r\n"
       "    nop ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:1: note: a definition line begins in column 1; this one is "
       "indented, so it defines nothing\n"
       "DEMO.SPIN2:2: note: a definition line begins in column 1; this one is "
       "indented, so it defines nothing\n"},
      // Clean: the same in column 1, and indented comments with markers.
      {"",
       "'va ''' a\r\n"
       "'vb ''' b\r\n"
       "    nop ' ab\r\n"
       "'''\r\n"
       "    ''' a doc comment\r\n"
       "    ' see '' below\r\n",
       ""},
      // A block left open when the next one's definitions begin.
      {"",
       "'A ''' a\r\n"
       " nop ' a\r\n"
       "'plus '' p\r\n"
       " nop ' p\r\n"
       "''\r\n",
       "DEMO.SPIN2:3: note: the block opened at line 1 is still open: close it "
       "before these definitions\n"
       "DEMO.SPIN2:4: error: Mismatch for p\n"
       "DEMO.SPIN2:3: note: label p (plus) owns no column: no constant is "
       "written for it\n"},
      {"",
       "'A ''' a\r\n"
       " nop ' a\r\n"
       "'B ''' b\r\n"
       "'C ''' c\r\n"
       " nop ' b\r\n"
       "'''\r\n",
       "DEMO.SPIN2:3: note: the block opened at line 1 is still open: close it "
       "before these definitions\n"
       "DEMO.SPIN2:5: error: Mismatch for b\n"
       "DEMO.SPIN2:3: note: label b (B) owns no column: no constant is "
       "written for it\n"
       "DEMO.SPIN2:4: note: label c (C) owns no column: no constant is "
       "written for it\n"},
      // Clean: each block closed before the next one's definitions.
      {"",
       "'A ''' a\r\n"
       " nop ' a\r\n"
       "'''\r\n"
       "'plus '' p\r\n"
       " nop ' p\r\n"
       "''\r\n",
       ""},
      // UTF-16 sources: lines as an editor counts them, no Ctrl-Z.
      {"", Utf16(kUtf16Block, false), "DEMO.SPIN2:4: error: No label for x\n"},
      {"", Utf16(kUtf16Block, true), "DEMO.SPIN2:4: error: No label for x\n"},
      {"", std::string(kUtf16Block), "DEMO.SPIN2:4: error: No label for x\n"},
      // Clean: instructions without annotations after the last mark.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       " nop ' ab\r\n"
       " bith t, #3\r\n"
       " nop '' done\r\n"
       "'''\r\n",
       ""},
      // Short data that the next instruction pads to its long.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       " word 0 ' ab\r\n"
       " nop ' ab\r\n"
       " word 3 ' ab\r\n"
       " word 4\r\n"
       " nop ' ab\r\n"
       " byte 1, 2 ' ab\r\n"
       " word 1 ' ab\r\n"
       " byte 1 ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:5: note: word with 1 value emits 2 bytes, but the patterns "
       "count 1 long: every later bit moves; write one long a line, or keep "
       "the data out of the block\n"
       "DEMO.SPIN2:6: note: instruction without an annotation: a compiler "
       "emits it, but the patterns count no long for it, so every later bit "
       "moves; annotate it\n"
       "DEMO.SPIN2:8: note: byte with 2 values emits 2 bytes, but the patterns "
       "count 1 long: every later bit moves; write one long a line, or keep "
       "the data out of the block\n"
       "DEMO.SPIN2:9: note: word with 1 value emits 2 bytes, but the patterns "
       "count 1 long: every later bit moves; write one long a line, or keep "
       "the data out of the block\n"},
      // Clean: a whole block within one #ifdef, closed before its #endif.
      {"",
       "#ifdef EXTRA\r\n"
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       " nop ' ab\r\n"
       " nop ' ab\r\n"
       "'''\r\n"
       "#endif\r\n",
       ""},
      // The same block with its #endif inside.
      {"",
       "#ifdef EXTRA\r\n"
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       " nop ' ab\r\n"
       "#endif\r\n"
       " nop ' ab\r\n"
       "'''\r\n",
       "DEMO.SPIN2:4: note: this line stands between #ifdef at line 1 and its "
       "#endif: velmo counts the lines there whatever the condition, a "
       "compiler emits them only where it holds, so the patterns fit that "
       "case alone; keep #if and #endif out of the block, or give each case a "
       "block of its own\n"},
      // After an indented closing marker, the code after the block.
      {"",
       "'A ''' a\r\n"
       " nop ' a\r\n"
       "  '''\r\n"
       " if_z ret\r\n"
       "x long 0\r\n",
       "DEMO.SPIN2:3: note: indented marker ''' does not close the block: a "
       "closing line begins with the marker in column 1; move it there\n"
       "DEMO.SPIN2:1: note: the block opened here (A) is still open at the end "
       "of the source, so velmo writes nothing for it; close it with a line "
       "that begins with ''' in column 1\n"},
      // A block whose every mark is rejected, with its closing line.
      {"",
       "'A ''' a\r\n"
       " nop ' b\r\n"
       "'''\r\n",
       "DEMO.SPIN2:2: error: No label for b\n"
       "DEMO.SPIN2:1: note: the block opened here (A) is still open at the end "
       "of the source, so velmo writes nothing for it; its closing line at "
       "line 3 closes a block only once a mark was recorded, and none of its "
       "marks was: correct them\n"},
      // A Ctrl-Z with one byte after it.
      {"",
       "'A ''' a\r\n"
       " nop 'a\r\n"
       "'''\r\n"
       "\x1a\n",
       "DEMO.SPIN2:4: note: a Ctrl-Z byte ends the source here: the 1 byte "
       "after it is never read; remove the Ctrl-Z\n"},
      // A tab between the comment marker and the annotation.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       " nop ' ab\r\n"
       " nop '\t|b\r\n",
       "DEMO.SPIN2:4: note: a tab stands between the comment marker and the "
       "annotation: an annotation must follow the marker directly, so velmo "
       "reads none here, and the patterns count no long for this "
       "instruction; remove the tab\n"
       "DEMO.SPIN2:1: note: the block opened here (A) is still open at the end "
       "of the source, so velmo writes nothing for it; close it with a line "
       "that begins with ''' in column 1\n"},
      // Clean: the annotation right after the marker, and a comment after a
      // tab.
      {"",
       "'A ''' a\r\n"
       "'B ''' b\r\n"
       " nop ' ab\r\n"
       " nop ' |b\r\n"
       " nop '\tcomment\r\n"
       "'''\r\n",
       ""},
      // A quote in a string or in a brace comment before the annotation.
      {"",
       "'A ''' a\r\n"
       "l1 bith t, #(\"'\" - 38) ' a|\r\n"
       "l2 bith t, #1 { don't } ' a|\r\n"
       " nop ' a\r\n"
       "'''\r\n",
       "DEMO.SPIN2:2: note: the ' inside \"...\" starts velmo's comment here, "
       "and a compiler's comment begins later; write the character as $27\n"
       "DEMO.SPIN2:3: note: the ' inside { } starts velmo's comment here, and "
       "a compiler's comment begins later; put the brace comment after the "
       "annotation\n"
       "DEMO.SPIN2:3: error: No label for t\n"},
      // Clean: the same written as $27 and with the brace comment after.
      {"",
       "'A ''' a\r\n"
       "l1 bith t, #($27 - 38) ' a| \"'\"\r\n"
       "l2 bith t, #1 ' a| { don't }\r\n"
       " nop ' a\r\n"
       "'''\r\n",
       ""},
      // skipf with the pattern of an EXECF block.
      {"",
       "start   skipf   ##plus_\r\n"
       "'plus '' p\r\n"
       "'minus '' m\r\n"
       "entry   mov y, #0 ' pm\r\n"
       "        add y, x ' p|\r\n"
       "''\r\n",
       "DEMO.SPIN2:1: note: skipf takes plus_, the pattern of an EXECF block "
       "(line 2): execf runs it, as in execf ##(plus_ << 10) | entry\n"},
      // The same with "skipf" across the edges of the sixteen bytes that
      // the look back reads at a time from the end back: its "pf" pair
      // across two of them, and across them and the bytes before.
      {"", "' a comment of text\r\n" + std::string(kSkipfAtAnEdge),
       "DEMO.SPIN2:2: note: skipf takes pa_, the pattern of an EXECF block "
       "(line 3): execf runs it, as in execf ##(pa_ << 10) | entry\n"},
      {"", std::string(kSkipfAtAnEdge),
       "DEMO.SPIN2:1: note: skipf takes pa_, the pattern of an EXECF block "
       "(line 2): execf runs it, as in execf ##(pa_ << 10) | entry\n"},
      // Clean: execf there, and entering where the patterns begin.
      {"",
       "start   execf   ##(plus_ << 10) | entry\r\n"
       "'plus '' p\r\n"
       "'minus '' m\r\n"
       "entry   mov y, #0 ' pm\r\n"
       "        add y, x ' p|\r\n"
       "''\r\n",
       ""},
      // An instruction between skipf and the block, and a pattern that
      // begins on the block's second line.
      {"",
       "        skipf   ##PathA_\r\n"
       "        mov     x, #0\r\n"
       "' the variants\r\n"
       "'PathA ''' a\r\n"
       "'PathB ''' b\r\n"
       "        mov x, y ' a\r\n"
       "        add x, #1 ' ab\r\n"
       "'''\r\n"
       "        skipf   #PathD_\r\n"
       "'PathC ''' c\r\n"
       "'PathD ''' d\r\n"
       "        mov x, y ' c\r\n"
       "        add x, #1 ' cd\r\n"
       "'''\r\n",
       "DEMO.SPIN2:1: note: skipf takes PathA_, but applies it from the next "
       "instruction, at line 2, and the pattern of PathA begins at line 6: "
       "every bit falls on the wrong long; put the skipf directly before line "
       "6\n"
       "DEMO.SPIN2:9: note: skipf takes PathD_, but applies it from the next "
       "instruction, at line 12, and the pattern of PathD begins at line 13: "
       "every bit falls on the wrong long; put the skipf directly before line "
       "13\n"},
      // Clean: skipf directly before each pattern's first long.
      {"",
       "        mov     x, #0\r\n"
       "        skipf   ##PathA_\r\n"
       "' the variants\r\n"
       "'PathA ''' a\r\n"
       "'PathB ''' b\r\n"
       "        mov x, y ' a|\r\n"
       "        add x, #1 ' ab\r\n"
       "'''\r\n",
       ""},
      // execf that jumps to another line than the pattern's first.
      {"",
       "        execf   ##(minus_ << 10) | entry\r\n"
       "'plus '' p\r\n"
       "'minus '' m\r\n"
       "entry   mov y, #0 ' p\r\n"
       "later   add y, x ' pm\r\n"
       "''\r\n",
       "DEMO.SPIN2:1: note: execf takes minus_, but jumps to entry, and the "
       "pattern of minus begins at line 5: every bit falls on the wrong long; "
       "jump to later\n"},
      // Clean: jumping there, and a late entry with a label and no execf.
      {"",
       "        execf   ##(minus_ << 10) | later\r\n"
       "'plus '' p\r\n"
       "'minus '' m\r\n"
       "entry   mov y, #0 ' p\r\n"
       "later   add y, x ' pm\r\n"
       "''\r\n"
       "'one '' o\r\n"
       "'two '' t\r\n"
       "        mov y, #0 ' o\r\n"
       "late    add y, x ' ot\r\n"
       "''\r\n",
       ""},
      // Clean: the closing marker with blanks only behind it.
      {"",
       "'A '' a\r\n"
       " nop 'a\r\n"
       "'' \t\r\n",
       ""},
  };
  for (const Case& c : cases) {
    const std::string ini = c.settings.empty() ? "" : c.settings + "\r\n";
    const Outcome noted = RunOn(ini, c.source);
    EXPECT_EQ(noted.err, c.err) << c.source;
    const Outcome quiet = RunOn("show.notes = 0\r\n" + ini, c.source);
    EXPECT_EQ(quiet.status, noted.status) << c.source;
    EXPECT_EQ(quiet.output, noted.output) << c.source;
    EXPECT_EQ(quiet.err, WithoutNotes(noted.err)) << c.source;
  }
}

}  // namespace
}  // namespace velmo
