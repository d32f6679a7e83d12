// One run of the program: settings, source name, files, the read loop and
// the summary. Every failure that stops a run ends here, with its report on
// the console. The result is the exit status: 0 for a run that reached its
// summary with no error line in its output, 1 for one that reached it with
// error lines, 2 for a run that stopped (its output name is left as it was).
#ifndef VELMO_RUN_DRIVER_H_
#define VELMO_RUN_DRIVER_H_

#include <string>
#include <vector>

#include "io/line_reader.h"
#include "io/platform.h"

namespace velmo {

// `read_buffer_size` is the line reader's buffer, at least
// LineReader::kSmallestBufferSize.
int RunVelmo(const std::vector<std::string>& arguments, FileSystem& fs,
             Console& console,
             std::size_t read_buffer_size = LineReader::kDefaultBufferSize);

}  // namespace velmo

#endif  // VELMO_RUN_DRIVER_H_
