// How a name typed by the user finds its file: exactly as typed first, then
// as the name is derived from it, and only then without regard to the case
// of its file-name part. The directory part is always used as written.
#ifndef VELMO_IO_NAME_LOOKUP_H_
#define VELMO_IO_NAME_LOOKUP_H_

#include <string>
#include <vector>

#include "io/platform.h"

namespace velmo {

struct FoundName {
  // The name to use: the first candidate that exists as written (in the
  // case the file system stores), else the first entry that equals the
  // last candidate without regard to case, else the last candidate as
  // written.
  std::string path;
  // Found without regard to case: the other entries that equal it so.
  std::vector<std::string> others;
  // The path differs in case from the candidate that found it.
  bool ignoring_case = false;
};

FoundName LookUpName(FileSystem& fs, const std::vector<std::string>& exact);

}  // namespace velmo

#endif  // VELMO_IO_NAME_LOOKUP_H_
