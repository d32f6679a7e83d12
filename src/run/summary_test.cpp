/*
 * Checks the summary against run totals filled in by hand: the exact output and console texts, the
 * compression line for various totals and comment strings, and a run with the statistics turned
 * off.
 */
#include "run/summary.h"

#include <gtest/gtest.h>

#include "support/test_run.h"

namespace velmo {
namespace {

TEST(SummaryTest, SummaryLines) {
  TestRun run;
  run.state.totals = {.instruction_longs = 12,
                      .skip_patterns = 5,
                      .zero_bits = 40,
                      .warnings = 1,
                      .errors = 0};
  MemoryConsole console;
  WriteRunSummary(run.state, console);
  EXPECT_EQ(run.Output(),
            "' 5 skip patterns with 40 zero bits using 12 instruction longs\r\n"
            "' Code compression = 40/12 = 3.333\r\n"
            "' Warnings = 1\r\n"
            "' Errors = 0\r\n");
  // The literals in WriteRunSummary end at "=", so the space before each number comes from
  // IntText.
  EXPECT_EQ(console.out, "Warnings = 1 \nErrors = 0 \n");
}

// 2/3 shows that digits are cut, not rounded, and 4/2 has no dot and stays whole. With "x." the
// dot is at 2, so five characters remain. 13333.33 has two digits after its dot and is left alone.
TEST(SummaryTest, CompressionRatioTexts) {
  struct Case {
    std::int64_t zero_bits, longs;
    const char* comment;
    const char* line;
  } cases[] = {
      {7, 5, "'", "' Code compression = 7/5 = 1.4"},
      {1, 2, "'", "' Code compression = 1/2 = .5"},
      {4, 2, "'", "' Code compression = 4/2 = 2"},
      {5, 5, "'", "' Code compression = 5/5 = 1"},
      {0, 9, "'", "' Code compression = 0/9 = 0"},
      {0, 0, "'", "' Code compression = 0/0 = 0"},
      {2, 3, "'", "' Code compression = 2/3 = .666"},
      // The cut counts from the first "." of the whole line.
      {40, 12, "x.", "x. Co"},
      {40000, 3, "'", "' Code compression = 40000/3 = 13333.33"},
  };
  for (const Case& c : cases) {
    TestRun run;
    run.state.settings.comment_string = c.comment;
    run.state.totals.zero_bits = c.zero_bits;
    run.state.totals.instruction_longs = c.longs;
    EXPECT_EQ(CompressionLine(run.state), c.line);
  }
}

TEST(SummaryTest, StatisticsOff) {
  TestRun run;
  run.state.settings.show_statistics = false;
  // 70000 does not fit in 16 bits, so a narrower count would show here.
  run.state.totals.errors = 70000;
  MemoryConsole console;
  WriteRunSummary(run.state, console);
  EXPECT_EQ(run.Output(), "");
  EXPECT_EQ(console.out, "Warnings = 0 \nErrors = 70000 \n");
}

}  // namespace
}  // namespace velmo
