#include "blocks/instruction_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_run.h"

namespace velmo {
namespace {

std::string ColumnText(const TestRun& run, std::size_t n) {
  const auto& columns = run.state.block.columns;
  return n <= columns.size() ? columns[n - 1].marks.NewestFirst() : "(none)";
}

// A block with labels a, b and c named PathA, PathB and PathC.
void OpenBlock(TestRun& run, const char* marker = "'''") {
  for (const char* label : {"a", "b", "c"}) {
    std::string line = std::string("'Path") + char(label[0] - 'a' + 'A') +
                       "   " + marker + " " + label;
    run.Feed({line});
  }
}

TEST(InstructionLineTest, WorkedExample) {
  TestRun run;
  OpenBlock(run);
  run.Feed({
      "        mov     x, y            ' ab",
      "        add     x, ##100000     ' a|",
      "        sub     x, #1           ' |bc",
      "        mov     y, x            ' a c",
  });
  const BlockState& block = run.state.block;
  EXPECT_EQ(block.ColumnMap(), " abc");
  EXPECT_EQ(ColumnText(run, 1), "");
  EXPECT_EQ(ColumnText(run, 2), "01000");
  EXPECT_EQ(ColumnText(run, 3), " 0110");
  EXPECT_EQ(ColumnText(run, 4), "00___");
  EXPECT_EQ(block.long_count, 5);
  EXPECT_TRUE(block.mark_recorded);
  EXPECT_EQ(run.state.totals.zero_bits, 7);
  EXPECT_EQ(run.state.totals.instruction_longs, 5);
  EXPECT_EQ(run.Output(), "");
}

TEST(InstructionLineTest, LongCount) {
  struct Case {
    const char* line;
    int longs;
  } cases[] = {
      {"add x, ##1 ' a", 2},
      {"add ##1, ##2 ' a", 3},
      {"a ##1 ##2 ##3 ' a", 3},
      {"nop ' a ##1", 1},
      {"a ###1 ' a", 2},
      {"##1 ' a", 1},
      {"a ####1 ' a", 2},
      {"a ##1 ' ##2", 2},
      // Right before the marker, and across it.
      {"a ##' a", 2},
      {"a ##1 #'# ##", 2},
      {"a ##1##' a", 3},
  };
  for (const Case& c : cases) {
    const std::string_view line(c.line);
    const std::int64_t marker = static_cast<std::int64_t>(line.find('\'')) + 1;
    EXPECT_EQ(LongCount(line, marker), c.longs) << c.line;
    // The same from the line's "#" bits.
    std::uint64_t hashes = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      hashes |= std::uint64_t{line[i] == '#'} << i;
    }
    EXPECT_EQ(LongCountOf(hashes, marker), c.longs) << c.line;
  }
}

TEST(InstructionLineTest, LinesThatDoNotCount) {
  TestRun run;
  OpenBlock(run);
  run.Feed({
      "   nop",            // no comment marker
      "' just a comment",  // the marker in front and no other
      "   nop '",          // the marker is the last byte
      "   nop ';a",        // the annotation starts with ";"
      "   nop '-a",
      "   nop '   ",  // spaces only, no column holds anything yet
  });
  EXPECT_EQ(run.state.block.long_count, 0);
  EXPECT_FALSE(run.state.block.mark_recorded);
  EXPECT_EQ(run.state.block.ColumnMap(), "   ");
  EXPECT_EQ(run.Output(), "");
}

TEST(InstructionLineTest, LinePreparation) {
  TestRun run;
  OpenBlock(run);
  run.Feed({
      "'nop 'a",  // commented out: read from its second byte
      "\t ' b",   // tab then space: the space stays, the marker is at 2
      "   ' b",   // spaces alone go: a whole-line comment
      "\t\t nop '  c",
  });
  EXPECT_EQ(ColumnText(run, 1), "  0");
  EXPECT_EQ(ColumnText(run, 2), " 0_");
  EXPECT_EQ(ColumnText(run, 3), "0__");
  EXPECT_EQ(run.state.block.long_count, 3);
}

// The reader's lines are prepared eight bytes at a time: every run of
// leading spaces and tabs leaves what a line prepared byte by byte leaves.
TEST(InstructionLineTest, LinePreparationOfAnyIndent) {
  TestRun read;
  TestRun direct;
  OpenBlock(read);
  OpenBlock(direct);
  for (int spaces = 0; spaces <= 17; ++spaces) {
    for (int tabs = 0; tabs <= 9; ++tabs) {
      for (const char* rest : {"'nop 'a", " ' b", " nop ' c", ""}) {
        const std::string line =
            std::string(static_cast<std::size_t>(spaces), ' ') +
            std::string(static_cast<std::size_t>(tabs), '\t') + rest;
        read.Feed({line});
        ReadInstructionLine(direct.state, line);
      }
    }
  }
  for (std::size_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(ColumnText(read, n), ColumnText(direct, n)) << n;
  }
  EXPECT_EQ(read.state.block.long_count, direct.state.block.long_count);
  EXPECT_GT(read.state.block.long_count, 0);
}

TEST(InstructionLineTest, SpacesAndLongCountTwo) {
  TestRun run;
  OpenBlock(run);
  run.Feed({"nop 'a", "add ##1 '| b", "nop '   ", "nop 'a"});
  EXPECT_EQ(ColumnText(run, 1), "0 110");
  EXPECT_EQ(ColumnText(run, 2), "");
  EXPECT_EQ(ColumnText(run, 3), " 00_");
  EXPECT_EQ(run.state.block.long_count, 4);
  EXPECT_EQ(run.state.totals.zero_bits, 3);
}

TEST(InstructionLineTest, Diagnostics) {
  struct Case {
    std::vector<std::string> lines;
    std::string output;
  } cases[] = {
      {{"nop 'a b a"}, "' *Error* in line 5 : Duplicated a\r\n"},
      {{"nop 'ax"}, "' *Error* in line 5 : No label for x\r\n"},
      {{"nop 'a", "nop 'b"}, "' *Error* in line 6 : Mismatch for b\r\n"},
      {{"nop 'a", "nop ' ", "nop '|"},
       "' Warning in line 7 : 1 after space for PathA\r\n"},
      {{"nop 'a", "nop ' ", "nop 'a"},
       "' Warning in line 7 : 0 after space for PathA\r\n"},
      {{"nop '|"}, ""},  // SKIPF: no "1 at start"
      {{"nop '||", "nop 'a"}, ""},
      // A skip mark at a column that no label owns speaks of "?".
      {{"nop '|", "nop ' ", "nop '|"},
       "' Warning in line 7 : 1 after space for ?\r\n"},
      {{"nop 'x", "nop '|"}, "' *Error* in line 5 : No label for x\r\n"},
  };
  for (const Case& c : cases) {
    TestRun run;
    OpenBlock(run);
    run.Feed({"'''"});  // line 4: sets the zero-bits flag, nothing else
    for (const std::string& line : c.lines) run.Feed({line});
    EXPECT_EQ(run.Output(), c.output) << c.lines.front();
  }
}

TEST(InstructionLineTest, OneAtStartOnlyInExecfMode) {
  TestRun execf;
  OpenBlock(execf, "''");
  execf.Feed({"nop '|", "nop '|", "nop 'a", "nop 'a"});
  EXPECT_EQ(execf.Output(), "' Warning in line 6 : 1 at start for PathA\r\n");
  TestRun skipf;
  OpenBlock(skipf, "'''");
  skipf.Feed({"nop '|", "nop '|", "nop 'a"});
  EXPECT_EQ(skipf.Output(), "");
}

// Lines that give column 1 `count` marks of `mark`, one long each.
void Marks(TestRun& run, char mark, int count) {
  const std::string line = std::string("nop '") + mark;
  for (int i = 0; i < count; ++i) run.Feed({line});
}

TEST(InstructionLineTest, BitLimit) {
  // SKIPF patterns have 32 bits, EXECF patterns 22.
  struct Case {
    const char* marker;
    int digits_before;
    bool reported;
  } cases[] = {
      {"'''", 31, false}, {"'''", 32, true}, {"'''", 40, true},
      {"''", 21, false},  {"''", 22, true},
  };
  for (const Case& c : cases) {
    TestRun run;
    OpenBlock(run, c.marker);
    Marks(run, 'a', c.digits_before);
    Marks(run, '|', 1);
    const std::string line = std::to_string(3 + c.digits_before + 1);
    EXPECT_EQ(run.Output(), c.reported ? "' *Error* in line " + line +
                                             " : 1 beyond limit for PathA\r\n"
                                       : "")
        << c.marker << " " << c.digits_before;
  }
  TestRun labels_only;
  OpenBlock(labels_only);
  Marks(labels_only, 'a', 40);
  EXPECT_EQ(labels_only.Output(), "");
}

TEST(InstructionLineTest, JumpReportedOncePerRun) {
  TestRun run;
  OpenBlock(run);
  Marks(run, 'a', 1);
  Marks(run, '|', 10);  // reported at the eighth, line 12
  Marks(run, 'a', 1);
  Marks(run, '|', 8);  // a new run: reported again, line 23
  EXPECT_EQ(run.Output(),
            "' Warning in line 12 : Jump > 7 for PathA\r\n"
            "' Warning in line 23 : Jump > 7 for PathA\r\n");
}

TEST(InstructionLineTest, JumpWithLongCountTwo) {
  // From seven to nine at once is not reported; from six to eight is.
  for (int before : {6, 7}) {
    TestRun run;
    OpenBlock(run);
    Marks(run, 'a', 1);
    Marks(run, '|', before);
    run.Feed({"add ##1 '|"});
    EXPECT_EQ(
        run.Output(),
        before == 6 ? "' Warning in line 11 : Jump > 7 for PathA\r\n" : "")
        << before;
  }
}

TEST(InstructionLineTest, LabelOwningTwoColumnsAndLateLabel) {
  TestRun run;
  OpenBlock(run);
  run.Feed({"nop 'a", "nop '   | a", "'PathD ''' d", "nop 'a  d"});
  EXPECT_EQ(run.state.block.ColumnMap(), "a  d a");
  EXPECT_EQ(ColumnText(run, 1), "0 0");
  EXPECT_EQ(ColumnText(run, 4), "01_");  // a skip column claimed late by d
  EXPECT_EQ(ColumnText(run, 6), "0_");   // the second column of a
  EXPECT_EQ(run.Output(), "' Warning in line 7 : 0 after space for PathA\r\n");
}

TEST(InstructionLineTest, RejectedMarksLeaveTheirPlaceholders) {
  // Column 2 goes to the "a" that the first line rejects; the mismatched
  // "b" still gives the empty column its placeholder.
  TestRun run;
  OpenBlock(run);
  run.Feed({"nop 'aa", "nop ' b"});
  EXPECT_EQ(ColumnText(run, 1), " 0");
  EXPECT_EQ(ColumnText(run, 2), "_");
  EXPECT_EQ(run.Output(),
            "' *Error* in line 4 : Duplicated a\r\n"
            "' *Error* in line 5 : Mismatch for b\r\n");
}

TEST(InstructionLineTest, AnnotationsOfAnyWidthKeepEveryColumn) {
  TestRun run;
  OpenBlock(run);
  const std::string line = "nop '" + std::string(200, ' ') + "a";
  run.Feed({line});
  EXPECT_EQ(run.state.block.columns.size(), 201u);
  EXPECT_EQ(ColumnText(run, 201), "0");
}

TEST(InstructionLineTest, EmptyCommentMarkerIgnoresEveryLine) {
  TestRun run;
  OpenBlock(run);
  run.state.settings.comment_string = "";
  run.Feed({"nop 'a", "nop a"});
  EXPECT_FALSE(run.state.block.mark_recorded);
}

}  // namespace
}  // namespace velmo
