// For unit tests: a run state whose output and messages go to memory, fed
// with source lines through the same read loop as a real run.
#ifndef VELMO_SUPPORT_TEST_RUN_H_
#define VELMO_SUPPORT_TEST_RUN_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "blocks/router.h"
#include "io/line_reader.h"
#include "patterns/block_listing.h"
#include "run/summary.h"
#include "state/run_state.h"
#include "support/memory_platform.h"

namespace velmo {

struct TestRun {
  MemoryFileSystem fs;
  MemoryConsole console;
  RunState state;

  TestRun() {
    state.messages = MessageStream(&console, MessageStyle{0, false, false});
    state.output = OutputSink(fs.CreateForWriting("OUT"));
    state.input_name = "SRC";
    state.input_path = "SRC";
    state.output_name = "OUT";
    state.place = Place{"SRC"};
  }
  // Reads the lines, each ended CR LF, as the next lines of the source.
  void Feed(std::initializer_list<std::string_view> lines) {
    std::string& source = fs.files["SRC"];
    source.clear();
    for (std::string_view line : lines) source.append(line).append("\r\n");
    LineReader reader(fs.OpenForReading("SRC"));
    ReadSource(state, reader);
  }
  // From now on a listing is collected, as a run with -l collects it.
  void StartListing(bool colour = false) {
    state.listing = std::make_unique<ListingRecorder>(
        ListingSink(fs.CreateForWriting("LST")), colour);
  }
  // The listing, ended as at the end of a run and committed.
  std::string Listing() {
    FinishListing(state, state.place.line, StatisticsLines(state));
    state.listing->sink().Commit();
    return fs.files["LST"];
  }
  // The messages for standard error so far, notes among them.
  std::string Messages() {
    state.messages.Flush();
    return console.err;
  }
  // Everything written so far; the output is committed after this.
  std::string Output() {
    if (state.output.is_open()) state.output.Close();
    return fs.files["OUT"];
  }
};

}  // namespace velmo

#endif  // VELMO_SUPPORT_TEST_RUN_H_
