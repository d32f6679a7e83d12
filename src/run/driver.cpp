#include "run/driver.h"

#include <algorithm>
#include <new>
#include <optional>

#include "base/failure.h"
#include "blocks/router.h"
#include "io/line_reader.h"
#include "io/name_lookup.h"
#include "run/failure_cause.h"
#include "run/source_name.h"
#include "run/usage.h"
#include "state/diagnostics.h"
#include "state/run_state.h"

namespace velmo {
namespace {

constexpr int kRunCompleted = 0;
constexpr int kRunCompletedWithErrors = 1;
constexpr int kRunStopped = 2;

// What every run of one call shares.
struct Session {
  const Options& options;
  FileSystem& fs;
  Console& console;
  std::size_t read_buffer_size;
};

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

// The note for a name found without regard to case among several.
void NoteOtherMatches(MessageStream& messages, const FoundName& found,
                      const std::string& wanted) {
  if (found.others.empty()) return;
  std::string text = "reading " + found.path + " for " + wanted + "; ";
  for (std::size_t i = 0; i < found.others.size(); ++i) {
    if (i > 0) text.append(i + 1 == found.others.size() ? " and " : ", ");
    text.append(found.others[i]);
  }
  text.append(found.others.size() == 1 ? " also matches" : " also match");
  messages.WriteOwn("", 0, "note", text + " without regard to case");
}

// The failure report and its cause on standard error, and the key wait at
// a terminal; when that cannot be written either, the status alone tells.
// A stop before anything is written shows its message alone, and waits for
// no key.
void ReportFailure(Console& console, MessageStream& messages,
                   const RunFailure& failure, const FailureContext& context,
                   bool before_writing = false) noexcept {
  try {
    messages.Flush();
    if (before_writing) {
      console.WriteError(failure.message() + "\n");
    } else {
      console.WriteError("\n" + failure.message() +
                         (context.place.empty() ? "" : " in " + context.place) +
                         "\n");
    }
    const Explanation cause = ExplainFailure(failure, context);
    messages.WriteOwn(cause.file, cause.line, "error", cause.text);
    messages.Flush();
    if (!before_writing && console.IsInteractive()) {
      console.WriteError("Hit any key to return to system");
      console.WaitForKey();
      console.WriteError("\n");
    }
  } catch (const RunFailure&) {
  } catch (const std::bad_alloc&) {
  }
}

// Runs `work`; a failure in it is reported with the place and the file
// being read that `where` tells at that moment.
template <typename Work, typename Where>
int Guarded(Console& console, MessageStream& messages, Work work, Where where) {
  try {
    return work();
  } catch (const RunFailure& failure) {
    FailureContext context = where();
    if (!failure.place().empty()) context.place = failure.place();
    ReportFailure(console, messages, failure, context);
  } catch (const std::bad_alloc&) {
    ReportFailure(console, messages, RunFailure(kOutOfStringSpace), where());
  }
  return kRunStopped;
}

// The settings file: VELMO.INI in the current directory, found without
// regard to case when no file has that exact name.
Settings ReadSettings(Session& session, MessageStream& messages, Place& place,
                      std::string& path) {
  place = Place{kSettingsFileName};
  const FoundName found = LookUpName(session.fs, {kSettingsFileName});
  if (!session.fs.Exists(found.path)) {
    throw RunFailure(kFileNotFound, kSettingsFileName,
                     std::string("no ") + kSettingsFileName + " in " +
                         session.fs.CurrentDirectory() + " (an empty " +
                         kSettingsFileName + " gives every default)");
  }
  path = found.path;
  std::vector<SettingsNote> notes;
  Settings settings = LoadSettings(session.fs, path, place, &notes);
  if (settings.show_notes) {
    NoteOtherMatches(messages, found, kSettingsFileName);
    for (const SettingsNote& note : notes) {
      messages.Write(path, note.line, "note", note.text, "");
    }
  }
  messages.WriteHeldBack("");
  messages.Flush();  // before the prompt
  return settings;
}

// The source, or nothing when it cannot be opened for whatever reason;
// `failure` then holds why.
std::unique_ptr<InputFile> OpenSource(FileSystem& fs, const std::string& name,
                                      std::optional<RunFailure>& failure) {
  try {
    return fs.OpenForReading(name);
  } catch (const RunFailure& reason) {
    failure = reason;
    return nullptr;
  }
}

int StopBeforeWriting(RunState& state, Session& session, RunFailure failure) {
  ReportFailure(session.console, state.messages, failure, {}, true);
  return kRunStopped;
}

int Run(RunState& state, Session& session, const std::string& source_name,
        bool typed_at_prompt) {
  FileSystem& fs = session.fs;
  const FileNames names =
      DeriveFileNames(source_name, state.settings, typed_at_prompt);
  std::vector<std::string> input_names{names.typed};
  if (names.input != names.typed) input_names.push_back(names.input);
  const FoundName input = LookUpName(fs, input_names);
  if (state.settings.show_notes) {
    NoteOtherMatches(state.messages, input, names.input);
  }
  std::optional<RunFailure> unreadable;
  std::unique_ptr<InputFile> source = OpenSource(fs, input.path, unreadable);
  if (!source) {
    return StopBeforeWriting(
        state, session,
        RunFailure("Input file not found", "", unreadable->cause()));
  }
  const FoundName output = LookUpName(fs, {names.output});
  if (fs.IsSameFile(input.path, output.path)) {
    return StopBeforeWriting(
        state, session,
        RunFailure("Output file would overwrite input file", "",
                   names.output + " would be written over the source " +
                       input.path + " itself; give output.type another type"));
  }
  if (output.ignoring_case && state.settings.show_notes) {
    state.messages.WriteOwn("", 0, "note",
                            "writing " + names.output + " over " + output.path +
                                ", whose name differs only in case");
  }
  state.place = Place{names.output};
  state.output = OutputSink(fs.CreateForWriting(output.path));
  state.input_name = names.input;
  state.input_path = input.path;
  state.output_name = names.output;
  state.messages.Flush();
  session.console.Write("Input  file = " + names.input + "\n");
  session.console.Write("Output file = " + names.output + "\n");

  state.place = Place{names.input};
  LineReader reader(std::move(source), session.read_buffer_size);
  ReadSource(state, reader);

  state.place = Place{names.output};
  state.messages.WriteHeldBack(names.output);
  WriteRunSummary(state, session.console);
  // Only a run that got this far puts its output in place.
  state.output.Close();
  return state.totals.errors > 0 ? kRunCompletedWithErrors : kRunCompleted;
}

// One source, as if velmo had been called for it alone.
int RunOne(Session& session, const Settings& settings,
           const std::string& source_name, bool typed_at_prompt) {
  RunState state;
  state.settings = settings;
  state.messages =
      MessageStream(&session.console, session.options.max_messages);
  return Guarded(
      session.console, state.messages,
      [&] { return Run(state, session, source_name, typed_at_prompt); },
      [&] {
        state.output.Abandon();
        state.messages.WriteHeldBack("");
        return FailureContext{state.input_path, state.place.line,
                              state.place.Text()};
      });
}

int RunSources(Session& session) {
  MessageStream messages(&session.console, session.options.max_messages);
  Place place;
  std::string path = kSettingsFileName;
  Settings settings;
  std::vector<std::string> sources;
  for (const std::string& argument : session.options.sources) {
    sources.push_back(SourceNameFromArgument(argument));
  }
  const int read = Guarded(
      session.console, messages,
      [&] {
        settings = ReadSettings(session, messages, place, path);
        place = Place{};  // no file is read while the prompt asks
        if (sources.empty())
          sources.push_back(AskForSourceName(session.console));
        return kRunCompleted;
      },
      [&] {
        return FailureContext{path, place.line, place.Text()};
      });
  if (read != kRunCompleted) return read;
  const bool typed_at_prompt = session.options.sources.empty();
  int status = kRunCompleted;
  for (const std::string& source : sources) {
    status =
        std::max(status, RunOne(session, settings, source, typed_at_prompt));
  }
  return status;
}

}  // namespace

int RunVelmo(const Options& options, FileSystem& fs, Console& console,
             std::size_t read_buffer_size) {
  Session session{options, fs, console, read_buffer_size};
  MessageStream messages(&console, 0);
  return Guarded(
      console, messages,
      [&] {
        switch (options.information) {
          case Information::kHelp:
            console.Write(UsageText());
            return kRunCompleted;
          case Information::kVersion:
            console.Write(VersionText());
            return kRunCompleted;
          case Information::kNone:
            break;
        }
        return RunSources(session);
      },
      [] { return FailureContext{}; });
}

int RunVelmo(const std::vector<std::string>& arguments, FileSystem& fs,
             Console& console, std::size_t read_buffer_size) {
  const ParsedOptions parsed = ParseOptions(arguments);
  if (!parsed.error.empty()) {
    MessageStream messages(&console, 0);
    return Guarded(
        console, messages,
        [&] {
          messages.WriteOwn("", 0, "error", parsed.error);
          messages.Flush();
          return kRunStopped;
        },
        [] { return FailureContext{}; });
  }
  return RunVelmo(parsed.options, fs, console, read_buffer_size);
}

}  // namespace velmo
