#include "state/diagnostics.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "base/text.h"
#include "support/test_run.h"

namespace velmo {
namespace {

TEST(DiagnosticsTest, ErrorAndWarningLines) {
  TestRun run;
  run.state.place.line = 12;
  ReportError(run.state, "Duplicated ", "A");
  run.state.place.line = 40;
  ReportWarning(run.state, "1 at start for ", "mode");
  EXPECT_EQ(run.Output(),
            "' *Error* in line 12 : Duplicated A\r\n"
            "' Warning in line 40 : 1 at start for mode\r\n");
  EXPECT_EQ(run.state.totals.errors, 1);
  EXPECT_EQ(run.state.totals.warnings, 1);
  EXPECT_TRUE(run.state.block.diagnostic_flag);
}

// A diagnostic line keeps the text limit: one that would pass it stops the
// run, and nothing of it is written.
TEST(DiagnosticsTest, LineAtTheTextLimit) {
  const std::string head = "' Warning in line 3 : 1 after space for ";
  const auto fitting = static_cast<std::size_t>(kTextLimit) - head.size();
  for (const std::size_t length : {fitting, fitting + 1, std::size_t{32740}}) {
    TestRun run;
    run.state.place.line = 3;
    const std::string name(length, 'n');
    if (length == fitting) {
      ReportWarning(run.state, "1 after space for ", name);
      EXPECT_EQ(run.Output(), head + name + "\r\n");
    } else {
      EXPECT_THROW(ReportWarning(run.state, "1 after space for ", name),
                   RunFailure)
          << length;
      EXPECT_EQ(run.Output(), "") << length;
    }
  }
}

TEST(DiagnosticsTest, WarningsOffAreCountedNotWritten) {
  TestRun run;
  run.state.settings.show_warnings = false;
  run.state.settings.comment_string = "";
  run.state.place.line = 3;
  ReportWarning(run.state, "Jump > 7 for ", "x");
  ReportError(run.state, "No label for ", "q");
  EXPECT_EQ(run.Output(), " *Error* in line 3 : No label for q\r\n");
  EXPECT_EQ(run.state.totals.warnings, 1);
  EXPECT_TRUE(run.state.block.diagnostic_flag);
}

TEST(DiagnosticsTest, CountsGoPastSixteenBits) {
  TestRun run;
  run.state.place.line = 32768;
  run.state.totals.errors = 32767;
  ReportError(run.state, "No label for ", "z");
  EXPECT_EQ(run.Output(), "' *Error* in line 32768 : No label for z\r\n");
  EXPECT_EQ(run.state.totals.errors, 32768);
}

TEST(DiagnosticsTest, SummaryLines) {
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
  EXPECT_EQ(console.out, "Warnings = 1 \nErrors = 0 \n");
}

TEST(DiagnosticsTest, CompressionRatioTexts) {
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

TEST(DiagnosticsTest, StatisticsOff) {
  TestRun run;
  run.state.settings.show_statistics = false;
  run.state.totals.errors = 70000;
  MemoryConsole console;
  WriteRunSummary(run.state, console);
  EXPECT_EQ(run.Output(), "");
  EXPECT_EQ(console.out, "Warnings = 0 \nErrors = 70000 \n");
}

}  // namespace
}  // namespace velmo
