// The one way a run stops early: a failure of a primitive operation or of a
// file. It carries the message shown on the console and the place of the
// failure; an empty place is filled in by the driver from what it was doing.
#ifndef VELMO_BASE_FAILURE_H_
#define VELMO_BASE_FAILURE_H_

#include <exception>
#include <string>
#include <utility>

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
  explicit RunFailure(std::string message, std::string place = "")
      : message_(std::move(message)), place_(std::move(place)) {}

  const std::string& message() const { return message_; }
  // Where the failure happened: "line N of NAME" or a file name; may be empty.
  const std::string& place() const { return place_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  std::string place_;
};

}  // namespace velmo

#endif  // VELMO_BASE_FAILURE_H_
