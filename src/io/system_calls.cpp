#include "io/system_calls.h"

#include <cerrno>
#include <cstring>

#include "base/failure.h"

namespace velmo {

// A missing name is "File not found" when reading (the settings file has
// no directory part, and every failure to open the source is reported as
// "Input file not found" anyway) and "Path not found" when creating, where
// only a directory can be missing.
const char* MessageForOpenError(int error, bool creating) {
  switch (error) {
    case ENOENT:
      return creating ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
#ifdef EILSEQ
    case EILSEQ:
#endif
      return kBadFileName;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOSPC:
      return kDiskFull;
    default:
      return kAccessError;
  }
}

std::string SystemReason(int error) { return std::strerror(error); }

std::string SystemCause(const char* verb, const std::string& name, int error) {
  return std::string("cannot ") + verb + " " + name + ": " +
         SystemReason(error);
}

}  // namespace velmo
