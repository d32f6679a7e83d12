// The one way a run stops early: a failure of a primitive operation or of a
// file. It carries the message shown on the console and the place of the
// failure; an empty place is filled in by the driver from what it was doing.
// It may also carry its cause in plain words, for the line that follows the
// report; without one, the driver words the cause from the message.
#ifndef VELMO_BASE_FAILURE_H_
#define VELMO_BASE_FAILURE_H_

#include <exception>
#include <string>
#include <utility>

#include "base/place.h"

namespace velmo {

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kTypeMismatch = "Type mismatch";
inline constexpr const char* kOutOfStringSpace = "Out of string space";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kBadFileNameOrNumber = "Bad file name or number";
inline constexpr const char* kBadFileName = "Bad file name";
inline constexpr const char* kAccessError = "Path/File access error";
inline constexpr const char* kTooManyFiles = "Too many files";
inline constexpr const char* kDiskFull = "Disk full";

class RunFailure : public std::exception {
 public:
  explicit RunFailure(std::string message, std::string place = "",
                      std::string cause = "")
      : message_(std::move(message)),
        place_(std::move(place)),
        cause_(std::move(cause)) {}

  // The cause concerns the line being read: the driver names that line
  // and its number, and the cause text goes on from "line N".
  RunFailure& AboutLineRead() {
    about_line_read_ = true;
    return *this;
  }
  // The cause concerns another line, such as the settings line of a value
  // that fails only where it is used.
  RunFailure& About(Place line) {
    cause_line_ = std::move(line);
    return *this;
  }

  const std::string& message() const { return message_; }
  // Where the failure happened: "line N of NAME" or a file name; may be empty.
  const std::string& place() const { return place_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // Plain words; empty when none was given.
  const std::string& cause() const { return cause_; }
  bool about_line_read() const { return about_line_read_; }
  const Place& cause_line() const { return cause_line_; }

 private:
  std::string message_;
  std::string place_;
  std::string cause_;
  bool about_line_read_ = false;
  Place cause_line_;
};

// The reader of standard output has gone (a pipe closed by `head`): the
// run ends at once and quietly, as a filter's does, with its temporary
// files removed on the way out, and the process then ends by SIGPIPE. It
// is no RunFailure: nothing catches it before the entry, so no report is
// written and no later source is run.
class StandardOutputGone {};

}  // namespace velmo

#endif  // VELMO_BASE_FAILURE_H_
