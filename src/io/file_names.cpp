#include "io/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/text.h"

namespace velmo {

bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

std::size_t FileNameStart(std::string_view path) {
  std::size_t at = path.size();
  while (at > 0 && !IsPathSeparator(path[at - 1])) --at;
  return at;
}

bool SystemExists(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0;
}

std::vector<std::string> SystemEntriesIgnoringCase(const std::string& directory,
                                                   std::string_view file_name) {
  std::vector<std::string> entries;
#ifdef _WIN32
  const std::string name = directory + std::string(file_name);
  if (SystemExists(name)) entries.push_back(name);
#else
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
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
#endif
  return entries;
}

}  // namespace velmo
