// The Windows side of file names: "/" and "\" both separate, and the file
// system itself ignores case.
#include "io/file_names.h"

#include <windows.h>

namespace velmo {

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

std::string SystemStoredName(const std::string& name) {
  // "*" and "?" would be read as a pattern; no file name holds them. The
  // entries "." and ".." would be answered with a directory's own name.
  if (name.find_first_of("*?") != std::string::npos) return name;
  const std::string_view file_name =
      std::string_view(name).substr(FileNameStart(name));
  if (file_name.empty() || file_name == "." || file_name == "..") return name;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(name.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return name;
  FindClose(search);
  return name.substr(0, FileNameStart(name)) + found.cFileName;
}

std::vector<std::string> SystemEntriesIgnoringCase(const std::string& directory,
                                                   std::string_view file_name) {
  std::vector<std::string> entries;
  const std::string name = directory + std::string(file_name);
  if (SystemExists(name)) entries.push_back(SystemStoredName(name));
  return entries;
}

}  // namespace velmo
