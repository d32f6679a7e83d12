#include "run/driver.h"

#include <new>

#include "base/failure.h"
#include "blocks/router.h"
#include "io/line_reader.h"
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

int Run(RunState& state, const std::vector<std::string>& arguments,
        FileSystem& fs, Console& console, std::size_t read_buffer_size) {
  if (const std::optional<std::string> text = InformationAskedFor(arguments)) {
    console.Write(*text);
    return kRunCompleted;
  }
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
  state.place = Place{names.output};
  state.output = OutputSink(fs.CreateForWriting(names.output));
  state.input_name = names.input;
  state.output_name = names.output;
  console.Write("Input  file = " + names.input + "\n");
  console.Write("Output file = " + names.output + "\n");

  state.place = Place{names.input};
  LineReader reader(std::move(source), read_buffer_size);
  ReadSource(state, reader);

  state.place = Place{names.output};
  WriteRunSummary(state, console);
  // Only a run that got this far puts its output in place.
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
