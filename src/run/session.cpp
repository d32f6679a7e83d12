/*
 * Decides where console lines go and puts a run's notes and failures into words. Lines for the
 * user move to standard error once an option claims standard output. ReportFailure works in a
 * fixed order: pending messages, the failure itself, its explained cause, then perhaps a wait for
 * a key.
 */
#include "run/session.h"

namespace velmo {

bool StandardOutputCarriesData(const Options& options) {
  // An unset option compares unequal to the name, so neither needs testing first.
  return options.output == kStandardOutputName ||
         options.listing == kStandardOutputName;
}

void WriteConsoleLine(Session& session, std::string_view text) {
  if (StandardOutputCarriesData(session.options)) {
    session.console.WriteError(text);
  } else {
    session.console.Write(text);
  }
}

bool UseColor(const Options& options, Console& console) {
  return ColourWanted(options.color, console.ErrorIsTerminal(),
                      console.Environment("NO_COLOR"));
}

void NoteOtherMatches(MessageStream& messages, const FoundName& found,
                      const std::string& wanted) {
  if (found.others.empty()) return;
  std::string text = "reading " + found.path + " for " + wanted + "; ";
  for (std::size_t i = 0; i < found.others.size(); ++i) {
    // The last name takes " and ", the ones between a comma: "A, B and C".
    if (i > 0) text.append(i + 1 == found.others.size() ? " and " : ", ");
    text.append(found.others[i]);
  }
  text.append(found.others.size() == 1 ? " also matches" : " also match");
  messages.WriteOwn("", 0, MessageKind::kNote,
                    text + " without regard to case");
}

void ReportFailure(Session& session, MessageStream& messages,
                   const RunFailure& failure, const FailureContext& context,
                   bool before_writing) noexcept {
  Console& console = session.console;
  // An exception leaving a noexcept function ends the program, so a failed write or exhausted
  // memory is swallowed here.
  try {
    // Earlier messages must go out first, since the report below writes to the console directly,
    // past the stream.
    messages.Flush();
    if (before_writing) {
      console.WriteError(failure.message() + "\n");
    } else {
      console.WriteError("\n" + failure.message() +
                         (context.place.empty() ? "" : " in " + context.place) +
                         "\n");
    }
    const Explanation cause = ExplainFailure(failure, context);
    messages.WriteOwn(cause.file, cause.line, MessageKind::kError, cause.text);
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

}  // namespace velmo
