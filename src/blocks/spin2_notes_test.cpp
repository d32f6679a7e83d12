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
       "'''\r\n",
       "DEMO.SPIN2:3: note: instruction without an annotation: a compiler "
       "emits it, but the patterns count no long for it, so every later bit "
       "moves; annotate it\n"
       "DEMO.SPIN2:4: note: instruction without an annotation: a compiler "
       "emits it, but the patterns count no long for it, so every later bit "
       "moves; annotate it\n"
       "DEMO.SPIN2:5: note: debug() without an annotation emits a long only in "
       "a debug build: the patterns fit the build without debugging\n"},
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
