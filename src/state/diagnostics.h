// Problems found in the annotations become comment lines in the output at
// the moment they are found, and are counted; they never stop the run.
#ifndef VELMO_STATE_DIAGNOSTICS_H_
#define VELMO_STATE_DIAGNOSTICS_H_

#include <string>
#include <string_view>

#include "state/run_state.h"

namespace velmo {

// Messages end in a space; the item (a label character or a pattern name)
// follows directly.
void ReportError(RunState& state, std::string_view message,
                 std::string_view item);
// Counted always, written only with show.warnings on.
void ReportWarning(RunState& state, std::string_view message,
                   std::string_view item);

// Advice for Spin2 sources on standard error, about source line `line`:
// never written into the output, never counted. Only the notes' observer,
// which a run has with show.notes on, reports them.
void ReportNote(RunState& state, std::int64_t line, std::string_view text);

}  // namespace velmo

#endif  // VELMO_STATE_DIAGNOSTICS_H_
