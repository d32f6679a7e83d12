// For unit tests: a run state whose output goes to memory.
#ifndef VELMO_SUPPORT_TEST_RUN_H_
#define VELMO_SUPPORT_TEST_RUN_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "blocks/router.h"
#include "support/memory_platform.h"
#include "state/run_state.h"

namespace velmo {

struct TestRun {
  MemoryFileSystem fs;
  RunState state;

  TestRun() {
    state.output = OutputSink(fs.CreateForWriting("OUT"));
    state.output_name = "OUT";
  }
  // Routes source lines as the read loop does, counting line numbers.
  void Feed(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
      state.place.line = ++state.totals.line_number;
      if (!line.empty()) RouteLine(state, line);
    }
  }
  // Everything written so far; the output is complete after this.
  std::string Output() {
    if (state.output.is_open()) state.output.Close();
    return fs.files["OUT"];
  }
};

}  // namespace velmo

#endif  // VELMO_SUPPORT_TEST_RUN_H_
