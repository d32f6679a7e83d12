// What velmo says about itself: the usage text and the version, asked for
// by "--help", "-h" or "--version" as the whole first argument (after the
// listing options are taken out). Any other first argument, "--x"
// included, is the start of the source name.
#ifndef VELMO_RUN_USAGE_H_
#define VELMO_RUN_USAGE_H_

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// "velmo X.Y.Z" and a line end.
std::string VersionText();
std::string UsageText();

// The text the arguments ask for, or nothing when they name a source.
std::optional<std::string> InformationAskedFor(
    const std::vector<std::string>& arguments);

}  // namespace velmo

#endif  // VELMO_RUN_USAGE_H_
