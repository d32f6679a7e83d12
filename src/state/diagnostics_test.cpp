/*
 * Checks what reporting a problem leaves behind: the line in the output, its twin among the
 * messages, the totals and the block's flag. Each case sets the line number in the run's state by
 * hand, then calls the report functions directly, with no source read. Expected texts are compared
 * whole, line ends included.
 */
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
  // The twin has neither the comment string nor the CR, and puts the file and line first.
  EXPECT_EQ(run.Messages(),
            "SRC:12: error: Duplicated A\n"
            "SRC:40: warning: 1 at start for mode\n");
  EXPECT_EQ(run.state.totals.errors, 1);
  EXPECT_EQ(run.state.totals.warnings, 1);
  EXPECT_TRUE(run.state.block.diagnostic_flag);
}

// A diagnostic line keeps the text limit: one that would pass it stops the
// run, and nothing of it is written.
TEST(DiagnosticsTest, LineAtTheTextLimit) {
  const std::string head = "' Warning in line 3 : 1 after space for ";
  // The head takes 40 characters, so this name fills the line to exactly kTextLimit; the line end
  // is not counted.
  const auto fitting = static_cast<std::size_t>(kTextLimit) - head.size();
  for (const std::size_t length : {fitting, fitting + 1, std::size_t{32740}}) {
    // A new run for each length, so that the empty output below speaks for that length alone.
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
  // With no comment string the line begins with the blank before "*Error*".
  run.state.settings.comment_string = "";
  run.state.place.line = 3;
  ReportWarning(run.state, "Jump > 7 for ", "x");
  ReportError(run.state, "No label for ", "q");
  EXPECT_EQ(run.Output(), " *Error* in line 3 : No label for q\r\n");
  EXPECT_EQ(run.state.totals.warnings, 1);
  EXPECT_TRUE(run.state.block.diagnostic_flag);
}

// 32767 is the largest signed 16-bit value; both the line number and the error total must pass it
// without wrapping.
TEST(DiagnosticsTest, CountsGoPastSixteenBits) {
  TestRun run;
  run.state.place.line = 32768;
  run.state.totals.errors = 32767;
  ReportError(run.state, "No label for ", "z");
  EXPECT_EQ(run.Output(), "' *Error* in line 32768 : No label for z\r\n");
  EXPECT_EQ(run.state.totals.errors, 32768);
}

}  // namespace
}  // namespace velmo
