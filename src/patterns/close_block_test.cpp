/*
 * Feeds annotated source lines to a TestRun until a closing marker ends the block, then compares
 * the exact bytes that CloseBlock put in the output. Labels, marks and flags gather in
 * run.state.block, so label lines come first, marks next and the closing marker last. Two tests
 * add an observer that copies the result while it is being told, because part of that result is
 * only views. One test skips the run and calls ValueText on hand-built columns.
 */
#include "patterns/close_block.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/test_run.h"

namespace velmo {
namespace {

// At namespace scope the array behind the braced list lives as long as the list, so several tests
// can feed it. Values read newest row first: a's column gives 0, 1, then 00 for the ##100000 line,
// which fills two rows, then 0, so 01000.
const std::initializer_list<std::string_view> kWorkedExample = {
    "'PathA          ''' a",
    "'PathB          ''' b",
    "'PathC          ''' c",
    "        mov     x, y            ' ab",
    "        add     x, ##100000     ' a|",
    "        sub     x, #1           ' |bc",
    "        mov     y, x            ' a c",
};

TEST(CloseBlockTest, WorkedExample) {
  TestRun run;
  run.Feed(kWorkedExample);
  run.Feed({"'''"});
  EXPECT_EQ(run.Output(),
            "PathA_\t\t=\t%01000\r\n"
            "PathB_\t\t=\t%_0110\r\n"
            "PathC_\t\t=\t%00___\r\n"
            "\r\n"
            "PathA_0\t\t=\t4\r\n"
            "PathB_0\t\t=\t2\r\n"
            "PathC_0\t\t=\t2\r\n"
            "\r\n");
  EXPECT_EQ(run.state.totals.skip_patterns, 3);
  // The block just closed was kSkipf with its zero-bits flag set; what stands here is what Clear
  // leaves, so nothing carries over into the next block.
  const BlockState& block = run.state.block;
  EXPECT_TRUE(block.label_set.empty());
  EXPECT_TRUE(block.columns.empty());
  EXPECT_FALSE(block.mark_recorded || block.zero_bits_flag);
  EXPECT_EQ(block.mode, BlockMode::kExecf);
  EXPECT_EQ(block.long_count, 0);
}

// What an observer sees of each closed block, copied while it is told.
struct SeenVariant {
  char label;
  std::string pattern, constant, value, zero_bits;
  std::size_t column;
  std::int64_t runs, skips, digits, entry, late_start;
};
class ResultCopier : public RunObserver {
 public:
  // The observers own the copier, so the copies go to a vector that the test holds and that must
  // outlive the last block closed.
  explicit ResultCopier(std::vector<SeenVariant>& seen) : seen_(seen) {}
  void BlockClosed(RunState&, const BlockResult& result) override {
    for (const VariantResult& v : result.variants()) {
      // The value is a view into the held output and the pattern name a view into the block, which
      // are released and cleared right after the telling; the std::string copies outlast both.
      seen_.push_back({v.label, std::string(v.pattern_name), v.constant_name,
                       std::string(v.value), v.zero_bits_name, v.column, v.runs,
                       v.skips, v.digits, v.entry_line, v.late_start_line});
    }
  }

 private:
  std::vector<SeenVariant>& seen_;
};

// The one value that the output and the listing render: names with their
// affixes, counts, and where each variant's first mark stands. Its texts
// hold while the observers are told.
TEST(CloseBlockTest, BlockResultOfTheWorkedExample) {
  TestRun run;
  std::vector<SeenVariant> seen;
  run.Feed({});
  run.state.observers.Add(std::make_unique<ResultCopier>(seen));
  run.Feed(kWorkedExample);
  // This "a" stands at index 4, not 1, so it makes a variant of its own. The row also lengthens
  // the other columns: 01000 becomes _01000.
  run.Feed({"        nop                     '    a",  // a's second column
            "'''"});
  // closed_block is separate from the block state and survives its clearing, so the counts can
  // still be read here.
  const BlockResult& result = run.state.closed_block;
  EXPECT_EQ(result.mode, BlockMode::kSkipf);
  EXPECT_TRUE(result.zero_bits);
  EXPECT_EQ(result.first_line, 1);
  EXPECT_EQ(result.closing_line, 9);
  // Five instruction lines give 6, as ##100000 counts twice.
  EXPECT_EQ(result.long_count, 6);
  EXPECT_EQ(result.Reach(), 32);
  const struct {
    char label;
    const char *pattern, *constant, *value, *zero_bits;
    std::int64_t runs, skips, digits, entry, late_start;
  } want[] = {
      {'a', "PathA", "PathA_", "_01000", "PathA_0", 4, 1, 5, 4, 0},
      {'b', "PathB", "PathB_", "__0110", "PathB_0", 2, 2, 4, 4, 0},
      {'c', "PathC", "PathC_", "_00___", "PathC_0", 2, 0, 2, 6, 6},
      {'a', "", "_", "0_____", "_0", 1, 0, 1, 8, 8},
  };
  // Stops the test on a mismatch, so that the loop cannot index past the end of seen.
  ASSERT_EQ(seen.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const SeenVariant& v = seen[i];
    EXPECT_EQ(v.column, i + 1);  // column 1 holds the spaces after '
    EXPECT_EQ(v.label, want[i].label);
    EXPECT_EQ(v.pattern, want[i].pattern);
    EXPECT_EQ(v.constant, want[i].constant);
    EXPECT_EQ(v.value, want[i].value) << i;
    EXPECT_EQ(v.zero_bits, want[i].zero_bits);
    EXPECT_EQ(v.runs, want[i].runs) << i;
    EXPECT_EQ(v.skips, want[i].skips) << i;
    EXPECT_EQ(v.digits, want[i].digits) << i;
    EXPECT_EQ(v.entry, want[i].entry) << i;
    EXPECT_EQ(v.late_start, want[i].late_start) << i;
  }
}

// A block whose lines pass the output's buffer: the texts that the observers
// see are still those written, the first lines' too.
TEST(CloseBlockTest, ResultOfABlockLargerThanTheOutputsBuffer) {
  TestRun run;
  std::vector<SeenVariant> seen;
  run.Feed({});
  run.state.observers.Add(std::make_unique<ResultCopier>(seen));
  // 52 names of 1500 bytes, each in a constant and a zero-bits line, make over 156,000 bytes. As
  // the names are equally long, later lines of a kind copy the layout worked out for the first.
  const std::string labels =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> lines;
  for (char label : labels) {
    lines.push_back("'" + std::string(1500, label) + " ''' " + label);
  }
  lines.push_back(" nop '" + labels);
  lines.push_back("'''");
  for (const std::string& line : lines) run.Feed({line});
  ASSERT_EQ(seen.size(), labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string name(1500, labels[i]);
    EXPECT_EQ(seen[i].constant, name + "_") << i;
    EXPECT_EQ(seen[i].value, "0") << i;
    EXPECT_EQ(seen[i].zero_bits, name + "_0") << i;
  }
  EXPECT_GT(run.Output().size(), 2 * WriteBuffer::kWriteSize);
}

TEST(CloseBlockTest, ClosedByExecfMarkerWithoutZeroBits) {
  TestRun run;
  run.Feed(kWorkedExample);
  run.Feed({"''"});
  EXPECT_EQ(run.Output(),
            "PathA_\t\t=\t%01000\r\n"
            "PathB_\t\t=\t%_0110\r\n"
            "PathC_\t\t=\t%00___\r\n"
            "\r\n");
}

// With only underscores on, every value is cut at the block's smallest one position, here 2 from
// 01000: 5 - 2 + 1 = 4 bytes stay, so 00___ becomes 0___. With both off, each value loses its
// blanks and then its own leading zeroes: _0110, 0110, 110.
TEST(CloseBlockTest, ValueTextSettings) {
  struct Case {
    int underscores, trailingzeroes;
    const char* a;
    const char* b;
    const char* c;
  } cases[] = {
      {1, 1, "01000", "_0110", "00___"},
      {0, 1, "01000", "_0110", "00___"},
      {1, 0, "1000", "0110", "0___"},
      {0, 0, "1000", "110", "0"},
  };
  for (const Case& c : cases) {
    TestRun run;
    run.state.settings.show_underscores = c.underscores;
    run.state.settings.show_trailingzeroes = c.trailingzeroes;
    run.Feed(kWorkedExample);
    run.Feed({"''"});
    EXPECT_EQ(run.Output(), std::string("PathA_\t\t=\t%") + c.a +
                                "\r\nPathB_\t\t=\t%" + c.b +
                                "\r\nPathC_\t\t=\t%" + c.c + "\r\n\r\n");
  }
}

PatternColumn ColumnOf(std::string_view newest_first) {
  PatternColumn column;
  // Rows are put oldest first, while the text reads newest first as values do, hence the reverse
  // walk.
  for (auto at = newest_first.rbegin(); at != newest_first.rend(); ++at) {
    column.Put(*at, 1);
  }
  return column;
}

// For 00___ cut at 3, 5 - 3 + 1 = 3 bytes stay, all blanks, so the text becomes 0; cut at 9,
// nothing stays at all. A blank between digits is kept as an underscore, or dropped when
// underscores are off.
TEST(CloseBlockTest, ValueTextWithoutDigitsIsZero) {
  struct Case {
    const char* column;
    int underscores, trailingzeroes;
    std::int64_t smallest_one;
    const char* value;
  } cases[] = {
      {"", 1, 1, 1, "0"},       {"___", 1, 1, 1, "0"},
      {" __", 0, 1, 1, "0"},    {"00___", 1, 0, 3, "0"},
      {"00___", 1, 0, 4, "0"},  {"00___", 1, 0, 9, "0"},
      {"0000", 0, 0, 1, "0"},   {"1 0_", 1, 1, 1, "1_0_"},
      {"01 1", 1, 0, 2, "1_1"}, {"001 0", 0, 0, 1, "10"},
  };
  Settings settings;
  for (const Case& c : cases) {
    settings.show_underscores = c.underscores;
    settings.show_trailingzeroes = c.trailingzeroes;
    EXPECT_EQ(ValueText(ColumnOf(c.column), settings, c.smallest_one), c.value)
        << "'" << c.column << "' " << c.underscores << c.trailingzeroes;
  }
}

TEST(CloseBlockTest, FirstOneAtPosition255OrFurtherNeverCounts) {
  // One skip mark, then label marks: the "1" stands at position marks + 1.
  struct Case {
    int label_marks;
    std::string value;
  } cases[] = {
      {253, "1"},  // the "1" at 254 is the smallest: everything left goes
      {254, std::string(254, '0') + "1"},  // at 255: the cut is 1, nothing
  };
  for (const Case& c : cases) {
    TestRun run;
    // The cut applies only with trailing zeroes off. A one at 254 keeps 254 - 254 + 1 = 1 byte; a
    // one at 255 leaves the cut at 1, which keeps all 255.
    run.state.settings.show_trailingzeroes = false;
    run.Feed({"'A ''' a", "nop '|"});
    for (int i = 0; i < c.label_marks; ++i) run.Feed({"nop 'a"});
    run.Feed({"''"});
    EXPECT_EQ(run.Output().substr(0, 7 + c.value.size()),
              "A_\t\t=\t%" + c.value)
        << c.label_marks;
  }
}

TEST(CloseBlockTest, BlockWithoutLabelledColumns) {
  TestRun run;
  run.Feed({"'a ''' a", "nop '|", "'''"});
  // One empty line opens the zero-bits part and one ends the block, even with no constants between
  // them.
  EXPECT_EQ(run.Output(), "\r\n\r\n");
  // The total counts declared labels, not constants written.
  EXPECT_EQ(run.state.totals.skip_patterns, 1);
}

TEST(CloseBlockTest, SecondColumnOfALabelHasNoName) {
  TestRun run;
  // The second "a" stands at index 2. Its name is empty, but the affixes still give "_" and "_0",
  // so both of its lines are written.
  run.Feed({"'P ''' a", "nop 'a", "nop '  a", "'''"});
  EXPECT_EQ(run.Output(),
            "P_\t\t=\t%_0\r\n"
            "_\t\t=\t%0_\r\n"
            "\r\n"
            "P_0\t\t=\t1\r\n"
            "_0\t\t=\t1\r\n"
            "\r\n");
}

TEST(CloseBlockTest, ConstantsInColumnOrder) {
  TestRun run;
  // b is declared first, yet a's column stands further left and is written first.
  run.Feed({"'Bee ''' b", "'Ay ''' a", "nop 'ab", "''"});
  EXPECT_EQ(run.Output(), "Ay_\t\t=\t%0\r\nBee_\t\t=\t%0\r\n\r\n");
}

TEST(CloseBlockTest, SeparatingLineFollowsDiagnostics) {
  for (bool show_warnings : {true, false}) {
    TestRun run;
    run.state.settings.show_warnings = show_warnings;
    run.Feed({"'A ''' a", "'B ''' a", "nop 'a", "''"});
    EXPECT_EQ(run.Output(),
              std::string("' *Error* in line 2 : Duplicated a\r\n") +
                  (show_warnings ? "\r\n" : "") + "A_\t\t=\t%0\r\n\r\n");
    EXPECT_FALSE(run.state.block.diagnostic_flag);
  }
}

// A marker met before any marks does not close the block, but its zero-bits flag stays for the
// later "''".
TEST(CloseBlockTest, ZeroBitsFlagFromAnEarlierLine) {
  TestRun run;
  run.Feed({"'A '' a", "'''", "nop 'a", "''"});
  EXPECT_EQ(run.Output(), "A_\t\t=\t%0\r\n\r\nA_0\t\t=\t1\r\n\r\n");
  TestRun cleared;
  // A later line with the SKIPF marker further right clears the flag.
  cleared.Feed({"'A '' a", "'''", "'B ''' b", "nop 'ab", "''"});
  EXPECT_EQ(cleared.Output(), "A_\t\t=\t%0\r\nB_\t\t=\t%0\r\n\r\n");
}

TEST(CloseBlockTest, OutputFailuresNameTheOutputFile) {
  TestRun run;
  run.state.settings.tab_size = -8;
  // These lines pass, since tab.size is first used when the closing marker has the constant laid
  // out.
  run.Feed({"'A '' a", "nop 'a"});
  try {
    run.Feed({"''"});
    FAIL();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Illegal function call");
    // Unwinding has already left CloseBlock's ScopedPlace by now, so the output's place must
    // survive an exception for the failure to be reported against it.
    EXPECT_EQ(run.state.place.Text(), "OUT");
  }
}

}  // namespace
}  // namespace velmo
