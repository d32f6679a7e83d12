// The command line: the options, in any order among the source names, and
// the source names themselves. ParseOptions only reads the words; what an
// option does is the driver's.
#ifndef VELMO_RUN_OPTIONS_H_
#define VELMO_RUN_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "io/message_stream.h"

namespace velmo {

enum class Information { kNone, kHelp, kVersion };

struct Options {
  // Each a run of its own, in order; none: the prompt asks for one.
  std::vector<std::string> sources;
  // The most diagnostics and notes shown on standard error; 0 for all.
  std::int64_t max_messages = kDefaultMessageLimit;
  Information information = Information::kNone;
};

struct ParsedOptions {
  Options options;
  // A usage error in plain words, empty when there is none.
  std::string error;
};

ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

}  // namespace velmo

#endif  // VELMO_RUN_OPTIONS_H_
