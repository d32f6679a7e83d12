// A call of the program: the command line, the settings, and one run for
// each source named, in turn. Every failure that stops a run ends here,
// with its report and the cause on standard error. The result is the exit
// status, the highest of the runs': 0 for a run that reached its summary
// with no error line in its output, 1 for one that reached it with error
// lines, 2 for a run that stopped (its output name is left as it was) and
// for a command line that velmo cannot use.
#ifndef VELMO_RUN_DRIVER_H_
#define VELMO_RUN_DRIVER_H_

#include <string>
#include <vector>

#include "io/line_reader.h"
#include "io/platform.h"
#include "run/options.h"
#include "run/session.h"

namespace velmo {

// The words after the program's name; none when the system gave no name
// either (argc 0).
std::vector<std::string> CommandArguments(int argc, const char* const* argv);

// `read_buffer_size` is the line reader's buffer, at least
// LineReader::kSmallestBufferSize.
ExitStatus RunVelmo(
    const Options& options, FileSystem& fs, Console& console,
    std::size_t read_buffer_size = LineReader::kDefaultBufferSize);

// The arguments read by ParseOptions, then the runs they ask for.
ExitStatus RunVelmo(
    const std::vector<std::string>& arguments, FileSystem& fs, Console& console,
    std::size_t read_buffer_size = LineReader::kDefaultBufferSize);

}  // namespace velmo

#endif  // VELMO_RUN_DRIVER_H_
