// What the runs of one call share: the options, the system, the style of
// standard error's lines, and the one way a failure is reported, with its
// cause and the key wait.
#ifndef VELMO_RUN_SESSION_H_
#define VELMO_RUN_SESSION_H_

#include <cstddef>
#include <exception>
#include <new>
#include <string>

#include "base/failure.h"
#include "io/message_stream.h"
#include "io/name_lookup.h"
#include "io/platform.h"
#include "run/failure_cause.h"
#include "run/options.h"

namespace velmo {

enum class ExitStatus {
  // The run reached its summary with no error line in its output.
  kCompleted = 0,
  // The run reached its summary with error lines (or, under -Werror,
  // warnings or notes), or --check found its output out of date.
  kCompletedWithErrors = 1,
  // The run stopped (its output name is left as it was), or the command
  // line could not be used.
  kStopped = 2,
};

struct Session {
  const Options& options;
  FileSystem& fs;
  Console& console;
  std::size_t read_buffer_size;
  MessageStyle style;
};

// -o - or --listing=- puts data on standard output: the console's own
// lines then go to standard error.
bool StandardOutputCarriesData(const Options& options);

// Writes a console line where it does not mix with the data.
void WriteConsoleLine(Session& session, std::string_view text);

// Colour where it was asked for, or at a terminal without NO_COLOR.
bool UseColor(const Options& options, Console& console);

// The note for a name found without regard to case among several.
void NoteOtherMatches(MessageStream& messages, const FoundName& found,
                      const std::string& wanted);

// The failure report and its cause on standard error, and the key wait at
// a terminal unless quiet; when that cannot be written either, the status
// alone tells. A stop before anything is written shows its message alone,
// and waits for no key.
void ReportFailure(Session& session, MessageStream& messages,
                   const RunFailure& failure, const FailureContext& context,
                   bool before_writing = false) noexcept;

// Runs `work`; a failure in it is reported with the place and the file
// being read that `where` tells at that moment.
template <typename Work, typename Where>
ExitStatus Guarded(Session& session, MessageStream& messages, Work work,
                   Where where) {
  try {
    return work();
  } catch (const RunFailure& failure) {
    FailureContext context = where();
    if (!failure.place().empty()) context.place = failure.place();
    ReportFailure(session, messages, failure, context);
  } catch (const std::bad_alloc&) {
    ReportFailure(session, messages, RunFailure(kOutOfStringSpace), where());
  } catch (const std::exception& unexpected) {
    // Any other failure of the library still stops the run as one: the
    // output abandoned, its report on standard error.
    ReportFailure(session, messages, RunFailure(unexpected.what()), where());
  }
  return ExitStatus::kStopped;
}

}  // namespace velmo

#endif  // VELMO_RUN_SESSION_H_
