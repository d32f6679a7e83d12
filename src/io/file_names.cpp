#include "io/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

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

#ifndef _WIN32
namespace {

bool Exists(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0;
}

// The first entry of `directory`, in byte order, equal to `part` ignoring
// ASCII case.
std::optional<std::string> FindIgnoringCase(const std::string& directory,
                                            std::string_view part) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  const std::string wanted = LowerAscii(part);
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view candidate(entry->d_name);
    if (LowerAscii(candidate) != wanted) continue;
    if (!best || CompareText(candidate, *best) < 0)
      best = std::string(candidate);
  }
  ::closedir(listing);
  return best;
}

// Each part of `name` that does not exist as written, replaced by its first
// match ignoring case.
std::string FoldName(const std::string& name) {
  std::string resolved;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsPathSeparator(name[end])) ++end;
    const std::string_view part(name.data() + start, end - start);
    // `resolved` holds the directory so far, with its trailing separator.
    const bool as_written = part.empty() || part == "." || part == ".." ||
                            Exists(resolved + std::string(part));
    std::optional<std::string> match;
    if (!as_written) match = FindIgnoringCase(resolved, part);
    resolved.append(match ? std::string_view(*match) : part);
    if (end == name.size()) break;
    resolved.push_back(name[end]);
    start = end + 1;
  }
  return resolved;
}

}  // namespace
#endif

std::string ResolveName(const std::string& name) {
#ifdef _WIN32
  // The file system itself matches names without regard to case.
  return name;
#else
  return Exists(name) ? name : FoldName(name);
#endif
}

}  // namespace velmo
