#include "run/source_run.h"

#include <algorithm>
#include <optional>

#include "base/numbers.h"
#include "blocks/router.h"
#include "blocks/spin2_notes.h"
#include "io/line_reader.h"
#include "io/output_targets.h"
#include "io/utf16_source.h"
#include "patterns/block_listing.h"
#include "run/against_listing.h"
#include "run/listing_name.h"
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
    state.messages.WriteOwn("", 0, MessageKind::kNote,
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

// Where the listing goes: its name beside the output, or the one given.
std::string ListingName(const Session& session, const Settings& settings,
                        const std::string& output_path) {
  const std::string& asked = *session.options.listing;
  return asked.empty() ? ListingFileName(output_path, settings.output_type)
                       : asked;
}

// Why the listing may not be written: it would replace the source or the
// output. Nothing when it may.
std::optional<RunFailure> ListingRefusal(Session& session,
                                         const std::string& name,
                                         const std::string& input_path,
                                         const std::string& output_path) {
  if (session.fs.IsSameFile(name, input_path)) {
    return RunFailure("Listing file would overwrite input file", "",
                      name + " would be written over the source " + input_path +
                          " itself; name the listing otherwise");
  }
  if (LowerAscii(name) == LowerAscii(output_path) ||
      session.fs.IsSameFile(name, output_path)) {
    return RunFailure("Listing file would overwrite output file", "",
                      name + " would be written over the output " +
                          output_path + "; name the listing otherwise");
  }
  return std::nullopt;
}

// Colour for the listing's marks: only on standard output, as --color
// says, and at a terminal without NO_COLOR when it says auto.
bool ListingColour(Session& session) {
  if (session.options.listing != kStandardOutputName) return false;
  return ColourWanted(session.options.color,
                      session.console.StandardOutputIsTerminal(),
                      session.console.Environment("NO_COLOR"));
}

// The notes with show.notes on, then the listing when there is one: the
// notes come first, so that the listing shows them. Gives the listing.
BlockListing* ChooseObservers(RunState& state,
                              std::unique_ptr<OutputFile> listing_file,
                              bool colour) {
  if (state.settings.show_notes) {
    state.observers.Add(std::make_unique<Spin2Notes>());
  }
  if (!listing_file) return nullptr;
  auto listing =
      std::make_unique<BlockListing>(std::move(listing_file), colour);
  BlockListing* const kept = listing.get();
  state.observers.Add(std::move(listing));
  return kept;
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

// What one run reads and writes, as its first stages find it.
struct RunPlan {
  FileNames names;
  FoundName input;
  std::unique_ptr<InputFile> source;
  FoundName output;
  std::string output_name;  // as shown and as messages name it
  std::unique_ptr<OutputFile> listing_file;
  // --against: the compiler's listing, and what the blocks counted.
  std::unique_ptr<AgainstListing> against;
  CountedBlocks* counted = nullptr;
};

// The source's name and file. A failure to stop before writing when it
// cannot be opened.
std::optional<RunFailure> ResolveNames(RunState& state, Session& session,
                                       const std::string& source_name,
                                       bool typed_at_prompt, RunPlan& plan) {
  plan.names = DeriveFileNames(source_name, state.settings, typed_at_prompt);
  std::vector<std::string> input_names{plan.names.typed};
  if (plan.names.input != plan.names.typed) {
    input_names.push_back(plan.names.input);
  }
  plan.input = LookUpName(session.fs, input_names);
  if (state.settings.show_notes) {
    NoteOtherMatches(state.messages, plan.input, plan.names.input);
  }
  std::optional<RunFailure> unreadable;
  plan.source = OpenSource(session.fs, plan.input.path, unreadable);
  if (!plan.source) {
    return RunFailure("Input file not found", "", unreadable->cause());
  }
  return std::nullopt;
}

// The output's name and the listing's file. A failure to stop before
// writing when either would replace a file it must not.
std::optional<RunFailure> PlanOutputs(Session& session,
                                      const Settings& settings, RunPlan& plan) {
  plan.output = FindOutput(session, plan.names);
  plan.output_name =
      session.options.output ? plan.output.path : plan.names.output;
  const std::string& input_path = plan.input.path;
  if (plan.output.path != kStandardOutputName &&
      session.fs.IsSameFile(input_path, plan.output.path)) {
    return RunFailure("Output file would overwrite input file", "",
                      plan.output_name + " would be written over the source " +
                          input_path +
                          " itself; give output.type another type");
  }
  if (!session.options.listing) return std::nullopt;
  if (*session.options.listing == kStandardOutputName) {
    plan.listing_file = MakeStandardOutputFile(session.console);
    return std::nullopt;
  }
  const std::string& beside = plan.output_name == kStandardOutputName
                                  ? plan.names.output
                                  : plan.output_name;
  const std::string name = ListingName(session, settings, beside);
  if (std::optional<RunFailure> refusal =
          ListingRefusal(session, name, input_path, beside)) {
    return refusal;
  }
  plan.listing_file = session.fs.CreateForWriting(name);
  return std::nullopt;
}

// The output opened, the observers chosen, the names shown. Gives the
// listing, when there is one.
BlockListing* OpenOutputs(RunState& state, Session& session, RunPlan& plan,
                          Comparison& comparison) {
  NoteOutputCase(state, plan.output, plan.output_name);
  state.place = Place{plan.output_name};
  state.output =
      OutputSink(CreateOutput(session, plan.output.path, comparison));
  BlockListing* const listing = ChooseObservers(
      state, std::move(plan.listing_file), ListingColour(session));
  state.input_name = plan.names.input;
  state.input_path = plan.input.path;
  state.output_name = plan.output_name;
  state.messages.Flush();
  if (!session.options.quiet) {
    WriteConsoleLine(session, "Input  file = " + plan.names.input + "\n");
    WriteConsoleLine(session, "Output file = " + plan.output_name + "\n");
  }
  return listing;
}

// --against: the compiler's listing opened before anything is written.
// False, with its one line written, when it cannot be read.
bool OpenAgainst(RunState& state, Session& session, RunPlan& plan) {
  if (!session.options.against) return true;
  std::string why;
  plan.against = OpenAgainstListing(session.fs, *session.options.against, why);
  if (plan.against) return true;
  state.messages.WriteOwn("", 0, MessageKind::kError, why);
  state.messages.Flush();
  return false;
}

// The observer that keeps what the blocks count, last of all, and hands
// their lines to the listing's reading, begun here.
void WatchCounts(RunState& state, RunPlan& plan) {
  if (!plan.against) return;
  StartReadingListing(*plan.against, state.input_path);
  auto counted =
      std::make_unique<CountedBlocks>(&plan.against->reading->feed());
  plan.counted = counted.get();
  state.observers.Add(std::move(counted));
}

void Read(RunState& state, Session& session, RunPlan& plan,
          BlockListing* listing) {
  state.place = Place{plan.names.input};
  plan.source = ReadAsText(std::move(plan.source));
  const std::int64_t size = plan.source->Size();
  LineReader reader(std::move(plan.source), session.read_buffer_size);
  ReadWithProgress(state, session, reader, size);
  if (listing) listing->Finish(state, state.place.line, StatisticsLines(state));
}

// The summary, then the files put in place: the listing first, so that a
// stop leaves the output as it was. Only a run that got this far commits.
void Commit(RunState& state, Session& session, BlockListing* listing) {
  state.place = Place{state.output_name};
  const bool written = !session.options.check && !session.options.against;
  state.messages.WriteHeldBack(written ? state.output_name : "");
  WriteRunSummary(state, session.console, session.options.quiet);
  if (listing) listing->Commit();
  state.output.Close();
}

ExitStatus Status(RunState& state, Session& session,
                  const Comparison& comparison) {
  const bool warned = session.options.warnings_are_errors &&
                      state.messages.warnings_and_notes() > 0;
  ExitStatus status = state.totals.errors > 0 || warned
                          ? ExitStatus::kCompletedWithErrors
                          : ExitStatus::kCompleted;
  if (session.options.check) {
    status = std::max(status, CheckVerdict(state, comparison));
  }
  return status;
}

ExitStatus Run(RunState& state, Session& session,
               const std::string& source_name, bool typed_at_prompt) {
  RunPlan plan;
  std::optional<RunFailure> stop =
      ResolveNames(state, session, source_name, typed_at_prompt, plan);
  if (!stop) stop = PlanOutputs(session, state.settings, plan);
  if (stop) return StopBeforeWriting(state, session, *stop);
  if (!OpenAgainst(state, session, plan)) return ExitStatus::kStopped;
  Comparison comparison;
  BlockListing* const listing = OpenOutputs(state, session, plan, comparison);
  WatchCounts(state, plan);
  Read(state, session, plan, listing);
  ExitStatus compared = ExitStatus::kCompleted;
  if (plan.against) {
    compared = CompareWithListing(state, *plan.counted, *plan.against);
    if (compared == ExitStatus::kStopped) return compared;
  }
  Commit(state, session, listing);
  return std::max(Status(state, session, comparison), compared);
}

// After a failure: the output and the listing dropped before the report
// (and a key wait) leaves time for a look. Gives where the run stood.
FailureContext Abandon(RunState& state) {
  state.output.Abandon();
  state.observers.Clear();
  state.messages.WriteHeldBack("");
  return FailureContext{state.input_path, state.place.line, state.place.Text()};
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
      [&] { return Abandon(state); });
}

}  // namespace velmo
