// How the run comes to its file names: the source name from the command
// line or from the prompt's answer, and the input and output names derived
// from it.
#ifndef VELMO_RUN_SOURCE_NAME_H_
#define VELMO_RUN_SOURCE_NAME_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/settings.h"

namespace velmo {

// The program's arguments joined by single spaces.
std::string CommandTail(const std::vector<std::string>& arguments);

// The first word of the tail, in upper case; empty when there is none.
std::string SourceNameFromCommandTail(std::string_view tail);

// The one item of a prompt answer, or nothing when the answer holds more
// than one ("Redo from start").
std::optional<std::string> PromptItem(std::string_view answer);

struct FileNames {
  std::string input;
  std::string output;
};

// A name whose file name (the part after the last path separator) holds a
// "." is the input name as it stands; the output name takes the name up to
// that part's first "." and output.type, so that it lies beside the source.
// A name whose file name holds no "." gets input.type and output.type.
FileNames DeriveFileNames(const std::string& source_name,
                          const Settings& settings);

}  // namespace velmo

#endif  // VELMO_RUN_SOURCE_NAME_H_
