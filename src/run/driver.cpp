#include "run/driver.h"

#include <cstdlib>
#include <new>

#include "base/failure.h"
#include "blocks/router.h"
#include "io/line_reader.h"
#include "patterns/block_listing.h"
#include "run/listing_option.h"
#include "run/source_name.h"
#include "run/usage.h"
#include "state/diagnostics.h"
#include "state/run_state.h"

namespace velmo {
namespace {

constexpr int kRunCompleted = 0;
constexpr int kRunCompletedWithErrors = 1;
constexpr int kRunStopped = 2;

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

int Run(RunState& state, std::vector<std::string> arguments, FileSystem& fs,
        Console& console, std::size_t read_buffer_size) {
  ListingRequest listing;
  if (const auto error = TakeListingOptions(arguments, listing)) {
    console.WriteError(*error);
    return kRunStopped;
  }
  if (const std::optional<std::string> text = InformationAskedFor(arguments)) {
    console.Write(*text);
    return kRunCompleted;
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
    return kRunStopped;
  }
  if (fs.IsSameFile(names.input, names.output)) {
    console.WriteError("Output file would overwrite input file\n");
    return kRunStopped;
  }
  std::unique_ptr<OutputFile> listing_file;
  if (listing.wanted) {
    listing_file = CreateListing(listing, names, state.settings, fs, console);
    if (!listing_file) return kRunStopped;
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
  if (state.listing) FinishListing(state, state.place.line);

  state.place = Place{names.output};
  WriteRunSummary(state, chatter);
  // Only a run that got this far puts its files in place: the listing
  // first, so that a stop leaves the output as it was.
  if (state.listing) state.listing->sink().Commit();
  state.output.Close();
  return state.totals.errors > 0 ? kRunCompletedWithErrors : kRunCompleted;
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
  } catch (const RunFailure&) {
  } catch (const std::bad_alloc&) {
  }
}

// The messages so far, before the failure report.
void FlushMessages(RunState& state) noexcept {
  try {
    state.messages.Flush();
  } catch (const RunFailure&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

int RunVelmo(const std::vector<std::string>& arguments, FileSystem& fs,
             Console& console, std::size_t read_buffer_size) {
  RunState state;
  try {
    return Run(state, arguments, fs, console, read_buffer_size);
  } catch (const RunFailure& failure) {
    state.output.Abandon();
    FlushMessages(state);
    ReportFailure(
        console, failure.message(),
        failure.place().empty() ? state.place.Text() : failure.place());
  } catch (const std::bad_alloc&) {
    state.output.Abandon();
    FlushMessages(state);
    ReportFailure(console, kOutOfStringSpace, state.place.Text());
  }
  return kRunStopped;
}

}  // namespace velmo
