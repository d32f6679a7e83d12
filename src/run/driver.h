// One run of the program: settings, source name, files, the read loop and
// the summary. Every failure that stops a run ends here, with its report on
// the console; the result is the exit status.
#ifndef VELMO_RUN_DRIVER_H_
#define VELMO_RUN_DRIVER_H_

#include <string>
#include <vector>

#include "io/line_reader.h"
#include "io/platform.h"

namespace velmo {

enum class ExitStatus {
  // The run reached its summary with no error line in its output.
  kCompleted = 0,
  // The run reached its summary with error lines.
  kCompletedWithErrors = 1,
  // The run stopped; its output name is left as it was.
  kStopped = 2,
};

// The words after the program's name; none when the system gave no name
// either (argc 0).
std::vector<std::string> CommandArguments(int argc, const char* const* argv);

// `read_buffer_size` is the line reader's buffer, at least
// LineReader::kSmallestBufferSize.
ExitStatus RunVelmo(
    const std::vector<std::string>& arguments, FileSystem& fs, Console& console,
    std::size_t read_buffer_size = LineReader::kDefaultBufferSize);

}  // namespace velmo

#endif  // VELMO_RUN_DRIVER_H_
