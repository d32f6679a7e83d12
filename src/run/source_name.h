// How the run comes to its file names: the source name from an argument or
// from the prompt's answer, and the input and output names derived from it.
#ifndef VELMO_RUN_SOURCE_NAME_H_
#define VELMO_RUN_SOURCE_NAME_H_

#include <optional>
#include <string>
#include <string_view>

#include "state/settings.h"

namespace velmo {

// The argument without the spaces around it; a space inside stays.
std::string SourceNameFromArgument(std::string_view argument);

// The one item of a prompt answer, or nothing when the answer holds more
// than one ("Redo from start").
std::optional<std::string> PromptItem(std::string_view answer);

struct FileNames {
  std::string input;   // as derived, shown on the console
  std::string output;  // as derived
  std::string typed;   // the source name as typed, with any type added
};

// The directory part of the name stays as typed; its file name (the part
// after the last path separator) is upper-cased, unless it was typed at the
// prompt. A file name that holds a "." is the input name as it stands; the
// output name takes the name up to that part's first "." and output.type,
// so that it lies beside the source. A file name without "." gets
// input.type and output.type.
FileNames DeriveFileNames(const std::string& source_name,
                          const Settings& settings,
                          bool typed_at_prompt = false);

}  // namespace velmo

#endif  // VELMO_RUN_SOURCE_NAME_H_
