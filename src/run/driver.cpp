#include "run/driver.h"

#include <algorithm>
#include <new>
#include <optional>

#include "base/failure.h"
#include "base/numbers.h"
#include "blocks/router.h"
#include "io/line_reader.h"
#include "io/name_lookup.h"
#include "io/output_targets.h"
#include "run/failure_cause.h"
#include "run/progress.h"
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
  MessageStyle style;
};

// Colour where it was asked for, or at a terminal without NO_COLOR.
bool UseColor(const Options& options, Console& console) {
  switch (options.color) {
    case ColorChoice::kAlways:
      return true;
    case ColorChoice::kNever:
      return false;
    case ColorChoice::kAuto:
      break;
  }
  return console.ErrorIsTerminal() && console.Environment("NO_COLOR").empty();
}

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
// a terminal unless quiet; when that cannot be written either, the status
// alone tells. A stop before anything is written shows its message alone,
// and waits for no key.
void ReportFailure(Session& session, MessageStream& messages,
                   const RunFailure& failure, const FailureContext& context,
                   bool before_writing = false) noexcept {
  Console& console = session.console;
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
    if (!before_writing && !session.options.quiet && console.IsInteractive()) {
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
int Guarded(Session& session, MessageStream& messages, Work work, Where where) {
  try {
    return work();
  } catch (const RunFailure& failure) {
    FailureContext context = where();
    if (!failure.place().empty()) context.place = failure.place();
    ReportFailure(session, messages, failure, context);
  } catch (const std::bad_alloc&) {
    ReportFailure(session, messages, RunFailure(kOutOfStringSpace), where());
  }
  return kRunStopped;
}

// The settings file: the one -c names, as given, or VELMO.INI in the
// current directory, found without regard to case when no file has that
// exact name.
Settings ReadSettings(Session& session, MessageStream& messages, Place& place,
                      std::string& path) {
  const std::optional<std::string>& config = session.options.config;
  FoundName found{config.value_or(kSettingsFileName), {}, false};
  place = Place{found.path};
  if (!config) {
    found = LookUpName(session.fs, {kSettingsFileName});
    if (!session.fs.Exists(found.path)) {
      throw RunFailure(kFileNotFound, kSettingsFileName,
                       std::string("no ") + kSettingsFileName + " in " +
                           session.fs.CurrentDirectory() + " (an empty " +
                           kSettingsFileName + " gives every default)");
    }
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
  ReportFailure(session, state.messages, failure, {}, true);
  return kRunStopped;
}

// Where the output goes: the name -o gives, as given, or the derived one,
// found without regard to case.
FoundName FindOutput(Session& session, const FileNames& names) {
  if (session.options.output) return {*session.options.output, {}, false};
  return LookUpName(session.fs, {names.output});
}

void NoteOutputCase(RunState& state, const FoundName& output,
                    const std::string& name) {
  if (output.ignoring_case && state.settings.show_notes) {
    state.messages.WriteOwn("", 0, "note",
                            "writing " + name + " over " + output.path +
                                ", whose name differs only in case");
  }
}

std::unique_ptr<OutputFile> CreateOutput(Session& session,
                                         const std::string& path,
                                         Comparison& comparison) {
  if (session.options.check) {
    return MakeComparingOutputFile(session.fs, path, comparison);
  }
  if (session.options.output == kStandardOutputName) {
    return MakeStandardOutputFile(session.console);
  }
  return session.fs.CreateForWriting(path);
}

// --check's verdict: 1 when the output is not what this run would write.
int CheckVerdict(RunState& state, const Comparison& comparison) {
  if (comparison.verdict == Comparison::Verdict::kSame) return kRunCompleted;
  CountBuffer number;
  state.messages.WriteNotice(
      comparison.verdict == Comparison::Verdict::kMissing
          ? state.output_name + " is missing"
          : state.output_name + " is out of date (line " +
                std::string(CountText(comparison.line, number)) + " differs)");
  state.messages.Flush();
  return kRunCompletedWithErrors;
}

void ReadWithProgress(RunState& state, Session& session, LineReader& reader,
                      std::int64_t size) {
  std::optional<ProgressLine> progress;
  if (!session.options.quiet && session.console.ErrorIsTerminal()) {
    progress.emplace(state.messages, state.input_name, size);
    reader.SetProgress(&*progress);
  }
  ReadSource(state, reader);
  reader.SetProgress(nullptr);
}

int Run(RunState& state, Session& session, const std::string& source_name,
        bool typed_at_prompt) {
  FileSystem& fs = session.fs;
  const bool quiet = session.options.quiet;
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
  const FoundName output = FindOutput(session, names);
  const std::string& output_name =
      session.options.output ? output.path : names.output;
  if (output.path != kStandardOutputName &&
      fs.IsSameFile(input.path, output.path)) {
    return StopBeforeWriting(
        state, session,
        RunFailure("Output file would overwrite input file", "",
                   output_name + " would be written over the source " +
                       input.path + " itself; give output.type another type"));
  }
  NoteOutputCase(state, output, output_name);
  state.place = Place{output_name};
  Comparison comparison;
  state.output = OutputSink(CreateOutput(session, output.path, comparison));
  state.input_name = names.input;
  state.input_path = input.path;
  state.output_name = output_name;
  state.messages.Flush();
  if (!quiet) {
    session.console.Write("Input  file = " + names.input + "\n");
    session.console.Write("Output file = " + output_name + "\n");
  }

  state.place = Place{names.input};
  const std::int64_t size = source->Size();
  LineReader reader(std::move(source), session.read_buffer_size);
  ReadWithProgress(state, session, reader, size);

  state.place = Place{output_name};
  state.messages.WriteHeldBack(session.options.check ? "" : output_name);
  WriteRunSummary(state, session.console, quiet);
  // Only a run that got this far puts its output in place.
  state.output.Close();
  const bool warned = session.options.warnings_are_errors &&
                      state.messages.warnings_and_notes() > 0;
  int status = state.totals.errors > 0 || warned ? kRunCompletedWithErrors
                                                 : kRunCompleted;
  if (session.options.check) {
    status = std::max(status, CheckVerdict(state, comparison));
  }
  return status;
}

// One source, as if velmo had been called for it alone.
int RunOne(Session& session, const Settings& settings,
           const std::string& source_name, bool typed_at_prompt) {
  RunState state;
  state.settings = settings;
  state.messages = MessageStream(&session.console, session.style);
  return Guarded(
      session, state.messages,
      [&] { return Run(state, session, source_name, typed_at_prompt); },
      [&] {
        state.output.Abandon();
        state.messages.WriteHeldBack("");
        return FailureContext{state.input_path, state.place.line,
                              state.place.Text()};
      });
}

int RunSources(Session& session) {
  MessageStream messages(&session.console, session.style);
  Place place;
  std::string path = session.options.config.value_or(kSettingsFileName);
  Settings settings;
  std::vector<std::string> sources;
  for (const std::string& argument : session.options.sources) {
    sources.push_back(SourceNameFromArgument(argument));
  }
  const int read = Guarded(
      session, messages,
      [&] {
        settings = ReadSettings(session, messages, place, path);
        place = Place{};  // no file is read while the prompt asks
        if (sources.empty()) {
          sources.push_back(AskForSourceName(session.console));
        }
        return kRunCompleted;
      },
      [&] {
        return FailureContext{path, place.line, place.Text()};
      });
  if (read != kRunCompleted) return read;
  const bool typed_at_prompt = session.options.sources.empty();
  // Notes on the settings file count under -Werror, once.
  int status =
      session.options.warnings_are_errors && messages.warnings_and_notes() > 0
          ? kRunCompletedWithErrors
          : kRunCompleted;
  for (const std::string& source : sources) {
    status =
        std::max(status, RunOne(session, settings, source, typed_at_prompt));
  }
  return status;
}

}  // namespace

int RunVelmo(const Options& options, FileSystem& fs, Console& console,
             std::size_t read_buffer_size) {
  Session session{
      options, fs, console, read_buffer_size,
      MessageStyle{options.max_messages, false, options.warnings_are_errors}};
  MessageStream messages(&console, MessageStyle{0, false, false});
  return Guarded(
      session, messages,
      [&] {
        session.style.color = UseColor(options, console);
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
  if (parsed.error.empty()) {
    return RunVelmo(parsed.options, fs, console, read_buffer_size);
  }
  const Options plain;
  Session session{plain, fs, console, read_buffer_size, MessageStyle{}};
  MessageStream messages(&console,
                         MessageStyle{0, UseColor(plain, console), false});
  return Guarded(
      session, messages,
      [&] {
        messages.WriteOwn("", 0, "error", parsed.error);
        messages.Flush();
        return kRunStopped;
      },
      [] { return FailureContext{}; });
}

}  // namespace velmo
