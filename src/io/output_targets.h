// Outputs that are no file of their own: the output written to standard
// output, and, for a check, an output that writes nothing and compares its
// bytes, as they come, with the file that holds the output so far.
#ifndef VELMO_IO_OUTPUT_TARGETS_H_
#define VELMO_IO_OUTPUT_TARGETS_H_

#include <cstdint>
#include <memory>
#include <string>

#include "io/platform.h"

namespace velmo {

// Written as it comes: standard output cannot be taken back after a stop.
std::unique_ptr<OutputFile> MakeStandardOutputFile(Console& console);

struct Comparison {
  // kLineEndsDiffer: the file has LF where the output has CR LF, and is
  // otherwise the same.
  enum class Verdict { kSame, kDiffers, kLineEndsDiffer, kMissing };
  Verdict verdict = Verdict::kSame;
  std::int64_t line = 0;  // the first line that differs
};

// Compares with the file `name`, which may be missing; one that exists and
// cannot be read stops the run. The verdict is in `result` after Commit.
std::unique_ptr<OutputFile> MakeComparingOutputFile(FileSystem& fs,
                                                    const std::string& name,
                                                    Comparison& result);

}  // namespace velmo

#endif  // VELMO_IO_OUTPUT_TARGETS_H_
