#include "run/source_run.h"

#include <algorithm>
#include <optional>

#include "base/numbers.h"
#include "blocks/router.h"
#include "io/line_reader.h"
#include "io/output_targets.h"
#include "patterns/block_listing.h"
#include "run/against_listing.h"
#include "run/listing_option.h"
#include "run/progress.h"
#include "run/source_name.h"
#include "run/summary.h"
#include "state/diagnostics.h"
#include "state/run_state.h"

namespace velmo {
namespace {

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

ExitStatus StopBeforeWriting(RunState& state, Session& session,
                             RunFailure failure) {
  ReportFailure(session, state.messages, failure, {}, true);
  return ExitStatus::kStopped;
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
  if (session.options.against) return MakeDiscardingOutputFile();
  if (session.options.output == kStandardOutputName) {
    return MakeStandardOutputFile(session.console);
  }
  return session.fs.CreateForWriting(path);
}

// The listing's file: on standard output, under the name given, or beside
// the output. A listing that would replace the source or the output stops
// the run before anything is written.
std::unique_ptr<OutputFile> CreateListing(RunState& state, Session& session,
                                          const std::string& input_path,
                                          const std::string& output_path) {
  const std::string& asked = *session.options.listing;
  if (asked == kStandardOutputName) {
    return MakeStandardOutputFile(session.console);
  }
  const std::string name =
      asked.empty() ? ListingFileName(output_path, state.settings.output_type)
                    : asked;
  if (session.fs.IsSameFile(name, input_path)) {
    throw RunFailure("Listing file would overwrite input file", "",
                     name + " would be written over the source " + input_path +
                         " itself; name the listing otherwise");
  }
  if (LowerAscii(name) == LowerAscii(output_path) ||
      session.fs.IsSameFile(name, output_path)) {
    throw RunFailure("Listing file would overwrite output file", "",
                     name + " would be written over the output " + output_path +
                         "; name the listing otherwise");
  }
  return session.fs.CreateForWriting(name);
}

// Colour for the listing's marks: only on standard output, as --color
// says, and at a terminal without NO_COLOR when it says auto.
bool ListingColour(Session& session) {
  if (session.options.listing != kStandardOutputName) return false;
  return ColourWanted(session.options.color,
                      session.console.StandardOutputIsTerminal(),
                      session.console.Environment("NO_COLOR"));
}

// --check's verdict: 1 when the output is not what this run would write.
ExitStatus CheckVerdict(RunState& state, const Comparison& comparison) {
  if (comparison.verdict == Comparison::Verdict::kSame)
    return ExitStatus::kCompleted;
  CountBuffer number;
  std::string text = state.output_name;
  switch (comparison.verdict) {
    case Comparison::Verdict::kMissing:
      text.append(" is missing");
      break;
    case Comparison::Verdict::kLineEndsDiffer:
      text.append(
          " is out of date (line ends differ: the file has LF, velmo "
          "writes CR LF)");
      break;
    default:
      text.append(" is out of date (line ")
          .append(CountText(comparison.line, number))
          .append(" differs)");
  }
  state.messages.WriteNotice(text);
  state.messages.Flush();
  return ExitStatus::kCompletedWithErrors;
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

ExitStatus Run(RunState& state, Session& session,
               const std::string& source_name, bool typed_at_prompt) {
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
  std::unique_ptr<OutputFile> listing_file;
  if (session.options.listing) {
    try {
      listing_file = CreateListing(
          state, session, input.path,
          output_name == kStandardOutputName ? names.output : output_name);
    } catch (const RunFailure& failure) {
      if (!failure.place().empty()) throw;
      return StopBeforeWriting(state, session, failure);
    }
  }
  std::unique_ptr<AgainstListing> against;
  if (session.options.against) {
    std::string why;
    against = OpenAgainstListing(fs, *session.options.against, why);
    if (!against) {
      state.messages.WriteOwn("", 0, "error", why);
      state.messages.Flush();
      return ExitStatus::kStopped;
    }
    state.counted = std::make_unique<CountedBlocks>();
  }
  NoteOutputCase(state, output, output_name);
  state.place = Place{output_name};
  Comparison comparison;
  state.output = OutputSink(CreateOutput(session, output.path, comparison));
  if (listing_file) {
    state.listing = std::make_unique<ListingRecorder>(
        ListingSink(std::move(listing_file)), ListingColour(session));
  }
  state.input_name = names.input;
  state.input_path = input.path;
  state.output_name = output_name;
  state.messages.Flush();
  if (!quiet) {
    WriteConsoleLine(session, "Input  file = " + names.input + "\n");
    WriteConsoleLine(session, "Output file = " + output_name + "\n");
  }

  state.place = Place{names.input};
  const std::int64_t size = source->Size();
  LineReader reader(std::move(source), session.read_buffer_size);
  ReadWithProgress(state, session, reader, size);
  if (state.listing) {
    FinishListing(state, state.place.line, StatisticsLines(state));
  }

  ExitStatus compared = ExitStatus::kCompleted;
  if (against) {
    compared = CompareWithListing(state, *against);
    if (compared == ExitStatus::kStopped) return compared;
  }

  state.place = Place{output_name};
  const bool written = !session.options.check && !session.options.against;
  state.messages.WriteHeldBack(written ? output_name : "");
  WriteRunSummary(state, session.console, quiet);
  // Only a run that got this far puts its files in place: the listing
  // first, so that a stop leaves the output as it was.
  if (state.listing) state.listing->sink().Commit();
  state.output.Close();
  const bool warned = session.options.warnings_are_errors &&
                      state.messages.warnings_and_notes() > 0;
  ExitStatus status = state.totals.errors > 0 || warned
                          ? ExitStatus::kCompletedWithErrors
                          : ExitStatus::kCompleted;
  if (session.options.check) {
    status = std::max(status, CheckVerdict(state, comparison));
  }
  return std::max(status, compared);
}

}  // namespace

ExitStatus RunOneSource(Session& session, const Settings& settings,
                        const std::string& source_name, bool typed_at_prompt) {
  RunState state;
  state.settings = settings;
  state.messages = MessageStream(&session.console, session.style);
  return Guarded(
      session, state.messages,
      [&] { return Run(state, session, source_name, typed_at_prompt); },
      [&] {
        // The output and the listing dropped before the report (and a key
        // wait) leaves time for a look.
        state.output.Abandon();
        state.listing.reset();
        state.messages.WriteHeldBack("");
        return FailureContext{state.input_path, state.place.line,
                              state.place.Text()};
      });
}

}  // namespace velmo
