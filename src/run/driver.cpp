#include "run/driver.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "base/failure.h"
#include "blocks/router.h"
#include "io/line_reader.h"
#include "patterns/block_listing.h"
#include "run/listing_option.h"
#include "run/source_name.h"
#include "run/summary.h"
#include "run/usage.h"
#include "state/diagnostics.h"
#include "state/run_state.h"

namespace velmo {
namespace {

std::string AskForSourceName(Console& console) {
  for (;;) {
    console.Write("Source input file? ");
    std::string answer;
    if (!console.ReadAnswerLine(answer)) {
      throw RunFailure(kInputPastEnd, "standard input");
    }
    const std::optional<std::string> item = PromptItem(answer);
    if (!item) {
      console.Write("Redo from start\n");
      continue;
    }
    if (!item->empty()) return *item;
  }
}

std::string SourceName(const std::vector<std::string>& arguments,
                       Console& console) {
  const std::string name = SourceNameFromCommandTail(CommandTail(arguments));
  return name.empty() ? AskForSourceName(console) : name;
}

// The source, or nothing when it cannot be opened for whatever reason.
std::unique_ptr<InputFile> OpenSource(FileSystem& fs, const std::string& name) {
  try {
    return fs.OpenForReading(name);
  } catch (const RunFailure&) {
    return nullptr;
  }
}

// The console less its standard output, for a run whose listing goes
// there: the names and counts stay off it.
class QuietConsole : public Console {
 public:
  explicit QuietConsole(Console& console) : console_(console) {}
  void Write(std::string_view) override {}
  void WriteError(std::string_view text) override { console_.WriteError(text); }
  bool ReadAnswerLine(std::string& answer) override {
    return console_.ReadAnswerLine(answer);
  }
  bool IsInteractive() override { return console_.IsInteractive(); }
  void WaitForKey() override { console_.WaitForKey(); }

 private:
  Console& console_;
};

// The listing's file, or nothing when the run must stop because it would
// replace the source or the output.
std::unique_ptr<OutputFile> CreateListing(const ListingRequest& request,
                                          const FileNames& names,
                                          const Settings& settings,
                                          FileSystem& fs, Console& console) {
  if (request.to_standard_output()) return StandardOutputFile(console);
  const std::string name =
      request.file.empty() ? ListingFileName(names.output, settings.output_type)
                           : request.file;
  if (fs.IsSameFile(name, names.input)) {
    console.WriteError("Listing file would overwrite input file\n");
    return nullptr;
  }
  if (LowerAscii(name) == LowerAscii(names.output) ||
      fs.IsSameFile(name, names.output)) {
    console.WriteError("Listing file would overwrite output file\n");
    return nullptr;
  }
  return fs.CreateForWriting(name);
}

ExitStatus Run(RunState& state, std::vector<std::string> arguments,
               FileSystem& fs, Console& console, std::size_t read_buffer_size) {
  ListingRequest listing;
  if (const auto error = TakeListingOptions(arguments, listing)) {
    console.WriteError(*error);
    return ExitStatus::kStopped;
  }
  if (const std::optional<std::string> text = InformationAskedFor(arguments)) {
    console.Write(*text);
    return ExitStatus::kCompleted;
  }
  QuietConsole quiet(console);
  Console& chatter = listing.to_standard_output() ? quiet : console;
  state.messages = MessageStream(&console);
  std::vector<SettingsNote> notes;
  state.settings = LoadSettings(fs, state.place, &notes);
  if (state.settings.show_notes) {
    for (const SettingsNote& note : notes) {
      state.messages.Write(kSettingsFileName, note.line, "note", note.text, "");
    }
    state.messages.Flush();  // before the prompt
  }
  const FileNames names =
      DeriveFileNames(SourceName(arguments, console), state.settings);
  std::unique_ptr<InputFile> source = OpenSource(fs, names.input);
  if (!source) {
    console.WriteError("Input file not found\n");
    return ExitStatus::kStopped;
  }
  if (fs.IsSameFile(names.input, names.output)) {
    console.WriteError("Output file would overwrite input file\n");
    return ExitStatus::kStopped;
  }
  std::unique_ptr<OutputFile> listing_file;
  if (listing.wanted) {
    listing_file = CreateListing(listing, names, state.settings, fs, console);
    if (!listing_file) return ExitStatus::kStopped;
  }
  state.place = Place{names.output};
  state.output = OutputSink(fs.CreateForWriting(names.output));
  state.input_name = names.input;
  state.output_name = names.output;
  if (listing_file) {
    const bool colour = ListingInColour(listing.to_standard_output(),
                                        console.StandardOutputIsTerminal(),
                                        std::getenv("NO_COLOR"));
    state.listing = std::make_unique<ListingRecorder>(
        ListingSink(std::move(listing_file)), colour);
  }
  chatter.Write("Input  file = " + names.input + "\n");
  chatter.Write("Output file = " + names.output + "\n");

  state.place = Place{names.input};
  LineReader reader(std::move(source), read_buffer_size);
  ReadSource(state, reader);
  if (state.listing) {
    FinishListing(state, state.place.line, StatisticsLines(state));
  }

  state.place = Place{names.output};
  WriteRunSummary(state, chatter);
  // Only a run that got this far puts its files in place: the listing
  // first, so that a stop leaves the output as it was.
  if (state.listing) state.listing->sink().Commit();
  state.output.Close();
  return state.totals.errors > 0 ? ExitStatus::kCompletedWithErrors
                                 : ExitStatus::kCompleted;
}

// The failure report on standard error; when that cannot be written
// either, the status alone tells.
void ReportFailure(Console& console, const std::string& message,
                   const std::string& place) noexcept {
  try {
    console.WriteError("\n" + message + (place.empty() ? "" : " in " + place) +
                       "\n");
    if (console.IsInteractive()) {
      console.WriteError("Hit any key to return to system");
      console.WaitForKey();
      console.WriteError("\n");
    }
  } catch (const std::exception&) {
  }
}

// The messages so far, before the failure report.
void FlushMessages(RunState& state) noexcept {
  try {
    state.messages.Flush();
  } catch (const std::exception&) {
  }
}

// After a failure: the output and the listing dropped, before the report
// (and a key wait) leaves time for a look.
void AbandonFiles(RunState& state) noexcept {
  state.output.Abandon();
  state.listing.reset();
}

}  // namespace

std::vector<std::string> CommandArguments(int argc, const char* const* argv) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

ExitStatus RunVelmo(const std::vector<std::string>& arguments, FileSystem& fs,
                    Console& console, std::size_t read_buffer_size) {
  RunState state;
  try {
    return Run(state, arguments, fs, console, read_buffer_size);
  } catch (const RunFailure& failure) {
    AbandonFiles(state);
    FlushMessages(state);
    ReportFailure(
        console, failure.message(),
        failure.place().empty() ? state.place.Text() : failure.place());
  } catch (const std::bad_alloc&) {
    AbandonFiles(state);
    FlushMessages(state);
    ReportFailure(console, kOutOfStringSpace, state.place.Text());
  } catch (const std::exception& unexpected) {
    // Any other failure of the library still stops the run as one: the
    // output abandoned, its report on the console.
    AbandonFiles(state);
    FlushMessages(state);
    ReportFailure(console, unexpected.what(), state.place.Text());
  }
  return ExitStatus::kStopped;
}

}  // namespace velmo
