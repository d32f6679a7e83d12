/*
 * Splits a path at its last separator, as the platform defines one, and asks stat whether names
 * exist.
 */
#include "io/file_names.h"

#include "io/system_calls.h"

namespace velmo {

std::size_t FileNameStart(std::string_view path) {
  std::size_t at = path.size();
  while (at > 0 && !IsPathSeparator(path[at - 1])) --at;
  return at;
}

bool SystemExists(const std::string& name) {
  struct stat info;
  return VELMO_SYSTEM_CALL(stat)(name.c_str(), &info) == 0;
}

}  // namespace velmo
