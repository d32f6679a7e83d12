#include "state/diagnostics.h"

#include <initializer_list>

#include "base/numbers.h"
#include "base/text.h"

namespace velmo {
namespace {

// A message for standard error, and for the observers.
void Tell(RunState& state, std::string_view file, std::int64_t line,
          MessageKind kind, std::string_view message, std::string_view item) {
  state.messages.Write(file, line, kind, message, item);
  state.observers.Tell<&RunObserver::Message>(
      state, MessageEvent{file, line, kind, message, item});
}

// The diagnostic line in the output, and its twin on standard error.
void WriteDiagnostic(RunState& state, std::string_view kind,
                     MessageKind console_kind, std::string_view message,
                     std::string_view item) {
  CountBuffer line_number;
  state.output.WriteLine({state.settings.comment_string, kind,
                          CountText(state.place.line, line_number), " : ",
                          message, item});
  Tell(state, state.input_path, state.place.line, console_kind, message, item);
}

}  // namespace

void ReportError(RunState& state, std::string_view message,
                 std::string_view item) {
  state.block.diagnostic_flag = true;
  ++state.totals.errors;
  WriteDiagnostic(state, " *Error* in line ", MessageKind::kError, message,
                  item);
}

void ReportNote(RunState& state, std::int64_t line, std::string_view text) {
  Tell(state, state.input_path, line, MessageKind::kNote, text, "");
}

void ReportWarning(RunState& state, std::string_view message,
                   std::string_view item) {
  state.block.diagnostic_flag = true;
  ++state.totals.warnings;
  if (state.settings.show_warnings) {
    WriteDiagnostic(state, " Warning in line ", MessageKind::kWarning, message,
                    item);
  }
}

}  // namespace velmo
