#include "blocks/router.h"

#include <gtest/gtest.h>

#include "run/test_run.h"

namespace velmo {
namespace {

TEST(RouterTest, DefinitionTable) {
  TestRun run;
  run.state.totals.line_number = 19;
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
      {"'x  ''", "", "", ""},          // too short: an instruction line
      {"\tmov x ''' a", "", "", ""},   // indented: dropped
      {"'9lives ''' a", "", "", ""},   // names begin with a letter
      {"Bare '' e", "e", "Bare", ""},  // EXECF marker, no comment byte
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
}

TEST(RouterTest, ColumnOneMarkerClosesOnlyACollectingBlock) {
  TestRun run;
  run.Feed({"'a ''' a", "'''", " nop ' a"});
  EXPECT_EQ(run.state.block.label_set, "a");  // still open: not closed early
  EXPECT_TRUE(run.state.block.in_block);
  run.Feed({"''"});
  EXPECT_TRUE(run.state.block.label_set.empty());
  EXPECT_FALSE(run.state.block.in_block);
  EXPECT_EQ(run.state.block.mode, BlockMode::kExecf);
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
