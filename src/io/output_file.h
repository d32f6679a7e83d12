// The real output file: written to a temporary file beside the output and
// renamed over it once complete, so that a stop, a signal or a second run
// writing the same name never leaves a partial or mixed file there.
#ifndef VELMO_IO_OUTPUT_FILE_H_
#define VELMO_IO_OUTPUT_FILE_H_

#include <memory>
#include <string>

#include "io/platform.h"

namespace velmo {

// `path` is the name as found on disk, `name` as shown in failure places.
// A symbolic link is followed: the file it leads to is replaced, the link
// stays. An existing file keeps its permission bits. A name that is no
// regular file (a device such as /dev/null) is written directly.
std::unique_ptr<OutputFile> CreateSystemOutputFile(const std::string& path,
                                                   const std::string& name);

}  // namespace velmo

#endif  // VELMO_IO_OUTPUT_FILE_H_
