#include "blocks/router.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "support/test_run.h"

namespace velmo {
namespace {

TEST(RouterTest, DefinitionTable) {
  TestRun run;
  run.state.place.line = 19;
  run.Feed({
      "'rdbyte      ''' a",
      "'rdword      ''' b",
      "'rdlong      ''' b    long read",
      "'wrbyte      ''' -",
      "'  comment   ''' c",
  });
  const BlockState& block = run.state.block;
  EXPECT_EQ(block.label_set, "ab");
  EXPECT_EQ(block.pattern_names[1], "rdbyte");
  EXPECT_EQ(block.pattern_names[2], "rdword");
  EXPECT_EQ(block.mode, BlockMode::kSkipf);
  EXPECT_EQ(run.Output(),
            "' *Error* in line 22 : Duplicated b\r\n"
            "' *Error* in line 23 : Not alphanumeric -\r\n");
}

TEST(RouterTest, DefinitionEdgeCases) {
  struct Case {
    const char* line;
    const char* labels;
    const char* first_name;
    const char* output;
  } cases[] = {
      {"'x  '''", "", "", "' *Error* in line 1 : Not alphanumeric \r\n"},
      {"'name ''' \ta", "", "",
       "' *Error* in line 1 : Not alphanumeric \t\r\n"},
      {"'ab'''c", "c", "ab'''c", ""},
      {"'x  ''", "", "", ""},         // too short: an instruction line
      {"\tmov x ''' a", "", "", ""},  // indented: dropped
      {"'9lives ''' a", "", "", ""},  // names begin with a letter
      {"Bare '' e", "", "", ""},      // code, not a comment line
      {"'tab\tname ''' t", "t", "tab", ""},
  };
  for (const Case& c : cases) {
    TestRun run;
    run.Feed({c.line});
    EXPECT_EQ(run.state.block.label_set, c.labels) << c.line;
    EXPECT_EQ(run.state.block.pattern_names[1], c.first_name) << c.line;
    EXPECT_EQ(run.Output(), c.output) << c.line;
  }
}

// A line of code is never a definition while the comment marker is one
// byte: only a comment line can be. With a longer comment marker, a
// definition begins with the letter of its name.
TEST(RouterTest, OnlyCommentLinesDefineUnderAOneByteCommentMarker) {
  struct Case {
    const char* line;
    const char* one_byte;  // "label name" it defines, or "" for none
    const char* two_bytes;
  } cases[] = {
      {"zk_jr         '' JR and DJNZ", "", "J zk_jr"},
      {"PUB name() '' doc", "", "d PUB"},
      {"CON NAME = 1 '' doc", "", "d CON"},
      {"REGION_60HZ = %10 '' a Americas", "", "a REGION_60HZ"},
      {"'Name ''' a", "a Name", ""},
      {"'Name '' a", "a Name", ""},
      {"Name ''' a", "", "a Name"},
  };
  for (const Case& c : cases) {
    for (const std::string comment : {"'", "//"}) {
      TestRun run;
      run.state.settings.comment_string = comment;
      run.Feed({c.line});
      const BlockState& block = run.state.block;
      const std::string defined =
          block.label_set.empty()
              ? ""
              : block.label_set + " " + block.pattern_names[1];
      EXPECT_EQ(defined, comment.size() == 1 ? c.one_byte : c.two_bytes)
          << c.line << " with comment.string " << comment;
    }
  }
}

// Such a line opens no block before the definitions, and inside a block it
// is an instruction line that records nothing with its doc comment.
TEST(RouterTest, CodeWithADocCommentOpensNoBlockAndMarksNothing) {
  TestRun run;
  run.state.settings.show_notes = false;
  run.Feed({"start   mov x, #1 '' set up x", "'rdbyte ''' a", "'rdword ''' b"});
  EXPECT_EQ(run.state.block.label_set, "ab");
  EXPECT_EQ(run.state.block.mode, BlockMode::kSkipf);
  run.Feed({"        nop             ' ab",
            "mk_write '' for ops that have two directional modes",
            "        nop             ' a|", "'''"});
  EXPECT_EQ(run.Output(),
            "rdbyte_\t\t=\t%00\r\nrdword_\t\t=\t%10\r\n\r\n"
            "rdbyte_0\t=\t2\r\nrdword_0\t=\t1\r\n\r\n");
  EXPECT_EQ(run.state.totals.skip_patterns, 2);
}

// A UTF-8 byte-order mark before the first line is passed over, as a
// Spin2 compiler passes over it; anywhere else it is a byte of the line.
TEST(RouterTest, ByteOrderMarkBeforeTheFirstLine) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string first = mark + "'rdbyte ''' a";
  for (const bool notes : {true, false}) {
    TestRun plain;
    plain.state.settings.show_notes = notes;
    plain.Feed({"'rdbyte ''' a", "        nop ' a", "'''"});
    TestRun marked;
    marked.state.settings.show_notes = notes;
    marked.Feed({first, "        nop ' a", "'''"});
    EXPECT_EQ(marked.Output(), plain.Output());
    EXPECT_EQ(plain.state.totals.skip_patterns, 1);
    EXPECT_EQ(marked.state.totals.skip_patterns, 1);
    TestRun later;
    later.state.settings.show_notes = notes;
    later.Feed({"' a comment", first, "        nop ' a", "'''"});
    EXPECT_EQ(later.state.totals.skip_patterns, 0);
  }
}

TEST(RouterTest, CaseDistinctLabelsAndSharedNames) {
  TestRun run;
  run.Feed({"'p ''' a", "'p ''' A", "'q '' 0"});
  EXPECT_EQ(run.state.block.label_set, "aA0");
  EXPECT_EQ(run.state.block.pattern_names[2], "p");
  EXPECT_EQ(run.state.block.mode, BlockMode::kSkipf);
}

TEST(RouterTest, SixtyTwoLabelsFillTheSet) {
  const std::string all =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  TestRun run;
  for (char c : all) {
    const std::string line = std::string("'n ''' ") + c;
    run.Feed({line});
  }
  run.Feed({"'n ''' q"});
  EXPECT_EQ(run.state.block.label_set, all);
  EXPECT_EQ(run.Output(), "' *Error* in line 63 : Duplicated q\r\n");
}

TEST(RouterTest, MarkersSetModeAndZeroBitsFlag) {
  TestRun run;
  BlockState& block = run.state.block;
  run.Feed({"'''"});
  EXPECT_EQ(block.mode, BlockMode::kSkipf);
  EXPECT_TRUE(block.zero_bits_flag);
  run.Feed({"''"});  // EXECF marker: mode follows, the flag stays
  EXPECT_EQ(block.mode, BlockMode::kExecf);
  EXPECT_TRUE(block.zero_bits_flag);
  run.Feed({"'x '' a ''' b"});  // the SKIPF marker wins, further right
  EXPECT_FALSE(block.zero_bits_flag);
  EXPECT_EQ(block.label_set, "b");
  EXPECT_EQ(block.mode, BlockMode::kSkipf);
  run.Feed({"'y '' c"});  // the first label froze the mode
  EXPECT_EQ(block.mode, BlockMode::kSkipf);
  EXPECT_EQ(block.label_set, "bc");

  // Frozen the other way too: an EXECF block stays one after a SKIPF line.
  TestRun execf;
  execf.Feed({"'x '' a", "'y ''' b", "'''"});
  EXPECT_EQ(execf.state.block.mode, BlockMode::kExecf);
  EXPECT_EQ(execf.state.block.label_set, "ab");
}

TEST(RouterTest, ColumnOneMarkerClosesOnlyACollectingBlock) {
  TestRun run;
  run.Feed({"'a ''' a", "'''", " nop ' a"});
  EXPECT_EQ(run.state.block.label_set, "a");  // still open: not closed early
  EXPECT_TRUE(run.state.block.mark_recorded);
  run.Feed({"''"});
  EXPECT_TRUE(run.state.block.label_set.empty());
  EXPECT_FALSE(run.state.block.mark_recorded);
  EXPECT_EQ(run.state.block.mode, BlockMode::kExecf);
}

TEST(RouterTest, FindMarkerAgreesWithTwoSearches) {
  // Every line of up to seven bytes over a small alphabet, with markers
  // that share their first byte and markers that do not.
  const std::pair<const char*, const char*> markers[] = {
      {"'''", "''"}, {"''", "'''"}, {"'", "''"},
      {"'a", "'"},   {"a'", "'"},   {"", "''"},
  };
  for (const auto& [skipf, execf] : markers) {
    Settings settings;
    settings.skipf_string = skipf;
    settings.execf_string = execf;
    std::string line;
    for (int length = 0; length <= 7; ++length) {
      int combinations = 1;
      for (int i = 0; i < length; ++i) combinations *= 3;
      for (int n = 0; n < combinations; ++n) {
        line.clear();
        for (int i = 0, rest = n; i < length; ++i, rest /= 3) {
          line.push_back("'a "[rest % 3]);
        }
        const std::int64_t at_skipf = Find(line, skipf);
        const Marker marker = FindMarker(line, settings);
        const Marker expected = at_skipf > 0 ? Marker{at_skipf, true}
                                             : Marker{Find(line, execf), false};
        ASSERT_EQ(marker.position, expected.position) << line << " " << skipf;
        ASSERT_EQ(marker.skipf, expected.skipf) << line << " " << skipf;
      }
    }
  }
}

// Markers that share their first byte only: the lines outside a block that
// are passed over unread must be those that hold neither marker.
TEST(RouterTest, MarkersSharingOnlyTheirFirstByte) {
  const std::pair<const char*, const char*> markers[] = {{"'!", "'#"},
                                                         {"'#", "'!"}};
  for (const auto& [skipf, execf] : markers) {
    for (const char* marker : {skipf, execf}) {
      TestRun run;
      run.state.settings.skipf_string = skipf;
      run.state.settings.execf_string = execf;
      const std::string m = marker;
      run.Feed({"plain line", "'A " + m + " a", " nop 'a", " nop '|", m});
      EXPECT_EQ(run.state.totals.skip_patterns, 1) << skipf << " " << m;
    }
  }
}

TEST(RouterTest, EmptySkipfMarkerIgnoresEveryLine) {
  TestRun run;
  run.state.settings.skipf_string = "";
  run.Feed({"'a '' a", " nop ' a", "''"});
  EXPECT_TRUE(run.state.block.label_set.empty());
  EXPECT_EQ(run.Output(), "");
}

}  // namespace
}  // namespace velmo
