/*
 * Takes a call of the program from its options to its exit status: one settings file is read,
 * source names come from the arguments or else from a prompt, and the sources then run one after
 * another with the same settings. Failures are thrown where they happen and end in the Guarded
 * calls, which get the place to report from a second function. The settings are read before the
 * prompt, so a bad settings file stops the call before the user types anything. Help, version and
 * the check for a closed standard output come earlier still.
 */
#include "run/driver.h"

#include <algorithm>
#include <optional>

#include "io/file_names.h"
#include "io/name_lookup.h"
#include "run/session.h"
#include "run/source_name.h"
#include "run/source_run.h"
#include "run/usage.h"

namespace velmo {
namespace {

// Asks until an answer gives a name. An answer that PromptItem refuses gets "Redo from start"
// first, an empty one just gets the question again. The end of the input throws, so the loop
// cannot go on asking an input that has nothing left.
std::string AskForSourceName(Session& session) {
  for (;;) {
    WriteConsoleLine(session, "Source input file? ");
    std::string answer;
    if (!session.console.ReadAnswerLine(answer)) {
      throw RunFailure(kInputPastEnd, "standard input");
    }
    const std::optional<std::string> item = PromptItem(answer);
    if (!item) {
      WriteConsoleLine(session, "Redo from start\n");
      continue;
    }
    if (!item->empty()) return *item;
  }
}

// Where the current directory has no settings file: one beside a source
// named with a directory, as the user may have meant to run there; empty
// when there is none.
std::string SettingsBesideASource(FileSystem& fs,
                                  const std::vector<std::string>& sources) {
  for (const std::string& source : sources) {
    const std::size_t directory = FileNameStart(source);
    // No directory part means the current directory, where the caller has already looked in vain.
    if (directory == 0) continue;
    const FoundName beside =
        LookUpName(fs, {source.substr(0, directory) + kSettingsFileName});
    if (fs.Exists(beside.path)) return beside.path;
  }
  return "";
}

// The settings file: the one -c names, as given, or VELMO.INI in the
// current directory, found without regard to case when no file has that
// exact name.
Settings ReadSettings(Session& session, MessageStream& messages, Place& place,
                      std::string& path,
                      const std::vector<std::string>& sources) {
  const std::optional<std::string>& config = session.options.config;
  FoundName found{config.value_or(kSettingsFileName), {}, false};
  // Set before the first lookup, so that a failure from here on is reported against the settings
  // file.
  place = Place{found.path};
  if (!config) {
    found = LookUpName(session.fs, {kSettingsFileName});
    if (!session.fs.Exists(found.path)) {
      std::string cause = std::string("no ") + kSettingsFileName + " in " +
                          session.fs.CurrentDirectory() + " (an empty " +
                          kSettingsFileName + " gives every default)";
      const std::string beside = SettingsBesideASource(session.fs, sources);
      if (!beside.empty()) {
        cause += "; " + beside +
                 " is beside the source: run velmo there, or give -c " + beside;
      }
      throw RunFailure(kFileNotFound, kSettingsFileName, cause);
    }
  }
  path = found.path;
  std::vector<SettingsNote> notes;
  Settings settings = LoadSettings(session.fs, path, place, &notes);
  // Tested after the whole file is loaded, so the last show.notes line decides for the notes on
  // earlier lines too.
  if (settings.show_notes) {
    NoteOtherMatches(messages, found, kSettingsFileName);
    for (const SettingsNote& note : notes) {
      messages.Write(path, note.line, MessageKind::kNote, note.text, "");
    }
  }
  messages.WriteHeldBack("");
  messages.Flush();  // before the prompt
  return settings;
}

ExitStatus RunSources(Session& session) {
  MessageStream messages(&session.console, session.style);
  Place place;
  std::string path = session.options.config.value_or(kSettingsFileName);
  Settings settings;
  // An argument of spaces alone names nothing, as an empty command line.
  std::vector<std::string> sources;
  for (const std::string& argument : session.options.sources) {
    std::string name = SourceNameFromArgument(argument);
    if (!name.empty()) sources.push_back(std::move(name));
  }
  // Must be taken here: the prompt below adds its answer to sources, and the list would no longer
  // be empty.
  const bool typed_at_prompt = sources.empty();
  const ExitStatus read = Guarded(
      session, messages,
      [&] {
        settings = ReadSettings(session, messages, place, path, sources);
        place = Place{};  // no file is read while the prompt asks
        if (sources.empty()) {
          sources.push_back(AskForSourceName(session));
        }
        return ExitStatus::kCompleted;
      },
      [&] {
        // The report names the settings file as VELMO.INI whatever its case
        // on disk, as every message about it does; the cause line names
        // the file as opened.
        Place reported = place;
        // An empty place means that the prompt was reached, and then no file is to be named.
        if (!session.options.config && !reported.file.empty()) {
          reported.file = kSettingsFileName;
        }
        return FailureContext{path, place.line, reported.Text()};
      });
  if (read != ExitStatus::kCompleted) return read;
  // Notes on the settings file count under -Werror, once.
  ExitStatus status =
      session.options.warnings_are_errors && messages.warnings_and_notes() > 0
          ? ExitStatus::kCompletedWithErrors
          : ExitStatus::kCompleted;
  for (const std::string& source : sources) {
    // The statuses rise with severity, so max keeps the worst: runs that end with 1, 2 and 0 give
    // 2, and the third still runs after the second stopped.
    status = std::max(status,
                      RunOneSource(session, settings, source, typed_at_prompt));
  }
  return status;
}

}  // namespace

std::vector<std::string> CommandArguments(int argc, const char* const* argv) {
  // With argc 0, argv + 1 would lie past argv + argc and the range would be invalid.
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

ExitStatus RunVelmo(const Options& options, FileSystem& fs, Console& console,
                    std::size_t read_buffer_size) {
  Session session{
      options, fs, console, read_buffer_size,
      MessageStyle{options.max_messages, false, options.warnings_are_errors}};
  // Serves this outer guard; RunSources makes its own stream. The 0 sets no limit on messages, as
  // --max-messages=0 does.
  MessageStream messages(&console, MessageStyle{0, false, false});
  return Guarded(
      session, messages,
      [&] {
        // Has to precede RunSources, whose message stream is made from session.style.
        session.style.color = UseColor(options, console);
        switch (options.information) {
          case Information::kHelp:
            console.Write(UsageText());
            return ExitStatus::kCompleted;
          case Information::kVersion:
            console.Write(VersionText());
            return ExitStatus::kCompleted;
          case Information::kNone:
            break;
        }
        // Checked before the settings are read or a name is asked for, so nobody answers a prompt
        // for a run that could not deliver its data.
        if (StandardOutputCarriesData(options) &&
            console.StandardOutputIsClosed()) {
          throw RunFailure(
              kAccessError, "standard output",
              std::string("standard output is closed, and ") +
                  (options.output == kStandardOutputName ? "-o -"
                                                         : "--listing=-") +
                  " writes there");
        }
        return RunSources(session);
      },
      [] { return FailureContext{}; });
}

ExitStatus RunVelmo(const std::vector<std::string>& arguments, FileSystem& fs,
                    Console& console, std::size_t read_buffer_size) {
  const ParsedOptions parsed = ParseOptions(arguments);
  if (parsed.error.empty()) {
    return RunVelmo(parsed.options, fs, console, read_buffer_size);
  }
  // The arguments did not parse, so the error is shown under default options: a --color given
  // beside the bad word has no effect on it.
  const Options plain;
  Session session{plain, fs, console, read_buffer_size, MessageStyle{}};
  MessageStream messages(&console,
                         MessageStyle{0, UseColor(plain, console), false});
  return Guarded(
      session, messages,
      [&] {
        messages.WriteOwn("", 0, MessageKind::kError, parsed.error);
        messages.Flush();
        return ExitStatus::kStopped;
      },
      [] { return FailureContext{}; });
}

}  // namespace velmo
