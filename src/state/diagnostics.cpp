#include "state/diagnostics.h"

#include <cstring>
#include <initializer_list>

#include "base/numbers.h"
#include "base/text.h"

namespace velmo {
namespace {

// A message for standard error, and for the observers.
void Tell(RunState& state, std::string_view file, std::int64_t line,
          MessageKind kind, std::string_view message, std::string_view item) {
  state.messages.Write(file, line, kind, message, item);
  state.observers.TellMessage(state,
                              MessageEvent{file, line, kind, message, item});
}

// Copies `text` to `out` and gives the end.
char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The diagnostic line in the output, and its twin on standard error. An
// ordinary line is put together whole, its line number written in place,
// and written in one piece.
void WriteDiagnostic(RunState& state, std::string_view kind,
                     MessageKind console_kind, std::string_view message,
                     std::string_view item) {
  const std::string_view comment = state.settings.comment_string;
  constexpr std::string_view kColon = " : ";
  constexpr std::size_t kRoom = 256;
  const std::size_t known = comment.size() + kind.size() + kColon.size() +
                            message.size() + item.size();
  if (known + sizeof(CountBuffer) <= kRoom) {
    char line[kRoom];
    char* end = Put(Put(line, comment), kind);
    end = PutCount(end, state.place.line);
    end = Put(Put(Put(end, kColon), message), item);
    state.output.WriteLine(
        std::string_view(line, static_cast<std::size_t>(end - line)));
  } else {
    CountBuffer line_number;
    state.output.WriteLine({comment, kind,
                            CountText(state.place.line, line_number), kColon,
                            message, item});
  }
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
