// The POSIX side of file names: "/" alone separates, and a directory is
// listed to find a name without regard to case.
#include <dirent.h>

#include <algorithm>

#include "base/text.h"
#include "io/file_names.h"
#include "io/system_calls.h"

namespace velmo {

bool IsPathSeparator(char c) { return c == '/'; }

// Names that differ in case are different files here.
std::string SystemStoredName(const std::string& name) { return name; }

std::vector<std::string> SystemEntriesIgnoringCase(const std::string& directory,
                                                   std::string_view file_name) {
  std::vector<std::string> entries;
  DIR* listing =
      VELMO_SYSTEM_CALL(opendir)(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return entries;
  const std::string wanted = LowerAscii(file_name);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view candidate(entry->d_name);
    if (LowerAscii(candidate) == wanted) {
      entries.push_back(directory + std::string(candidate));
    }
  }
  ::closedir(listing);
  std::sort(entries.begin(), entries.end(),
            [](const std::string& a, const std::string& b) {
              return CompareText(a, b) < 0;
            });
  return entries;
}

}  // namespace velmo
