// The line that follows a failure report on standard error: what went
// wrong in plain words, naming the file, with the system's reason where
// there is one. "FILE:LINE: error: TEXT" when a line is the cause, "velmo:
// error: TEXT" otherwise.
#ifndef VELMO_RUN_FAILURE_CAUSE_H_
#define VELMO_RUN_FAILURE_CAUSE_H_

#include <cstdint>
#include <string>

#include "base/failure.h"

namespace velmo {

// What the run was doing when it failed: the file being read, as opened,
// and the number of the line being read (0 when no line was), and the
// place of the report.
struct FailureContext {
  std::string reading_path;
  std::int64_t line = 0;
  std::string place;
};

struct Explanation {
  std::string file;  // empty: the line begins "velmo"
  std::int64_t line = 0;
  std::string text;
};

Explanation ExplainFailure(const RunFailure& failure,
                           const FailureContext& context);

}  // namespace velmo

#endif  // VELMO_RUN_FAILURE_CAUSE_H_
