// What velmo says about itself: the usage text and the version, asked for
// by "--help", "-h" or "--version" (see run/options.h).
#ifndef VELMO_RUN_USAGE_H_
#define VELMO_RUN_USAGE_H_

#include <string>

namespace velmo {

// "velmo X.Y.Z" and a line end.
std::string VersionText();
std::string UsageText();
// The words the shell completion offers for options, as its script lists
// them, with "--" last.
std::string CompletionWords();

}  // namespace velmo

#endif  // VELMO_RUN_USAGE_H_
