// For unit tests: a run state whose output and messages go to memory, fed
// with source lines through the same read loop as a real run.
#ifndef VELMO_SUPPORT_TEST_RUN_H_
#define VELMO_SUPPORT_TEST_RUN_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "blocks/router.h"
#include "blocks/spin2_notes.h"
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
  // The listing, once StartListing has been called.
  BlockListing* listing = nullptr;

  // Reads the lines, each ended CR LF, as the next lines of the source.
  // The first call chooses the observers as a run does: the notes with
  // show.notes on, then the listing.
  void Feed(std::initializer_list<std::string_view> lines) {
    if (!observed_) ChooseObservers();
    std::string& source = fs.files["SRC"];
    source.clear();
    for (std::string_view line : lines) source.append(line).append("\r\n");
    LineReader reader(fs.OpenForReading("SRC"));
    ReadSource(state, reader);
  }
  // A listing is collected, as a run with -l collects it; before the
  // first Feed.
  void StartListing(bool colour = false) {
    listing_colour_ = colour;
    listing_wanted_ = true;
    ChooseObservers();
  }
  // The listing, ended as at the end of a run and committed.
  std::string Listing() {
    listing->Finish(state, state.place.line, StatisticsLines(state));
    listing->Commit();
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

 private:
  void ChooseObservers() {
    observed_ = true;
    state.observers.Clear();
    if (state.settings.show_notes) {
      state.observers.Add(std::make_unique<Spin2Notes>());
    }
    if (listing_wanted_) {
      auto made = std::make_unique<BlockListing>(fs.CreateForWriting("LST"),
                                                 listing_colour_);
      listing = made.get();
      state.observers.Add(std::move(made));
    }
  }

  bool observed_ = false;
  bool listing_wanted_ = false;
  bool listing_colour_ = false;
};

}  // namespace velmo

#endif  // VELMO_SUPPORT_TEST_RUN_H_
