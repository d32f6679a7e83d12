/*
 * The first exact hit ends the search, so directory entries are compared without case only after
 * every candidate has failed.
 */
#include "io/name_lookup.h"

#include "io/file_names.h"

namespace velmo {

FoundName LookUpName(FileSystem& fs, const std::vector<std::string>& exact) {
  for (const std::string& name : exact) {
    if (fs.Exists(name)) return {name, {}, false};
  }
  // The list must hold at least one name, since back() on an empty vector is undefined.
  const std::string& last = exact.back();
  const std::size_t start = FileNameStart(last);
  std::vector<std::string> entries = fs.EntriesIgnoringCase(
      last.substr(0, start), std::string_view(last).substr(start));
  if (entries.empty()) return {last, {}, false};
  FoundName found{entries.front(), {}, true};
  found.others.assign(entries.begin() + 1, entries.end());
  return found;
}

}  // namespace velmo
