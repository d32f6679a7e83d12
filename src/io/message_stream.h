// Messages about lines of the input files, for standard error in the form
// compilers use ("FILE:LINE: error: text"), so that make, editors' compile
// modes and problem matchers show them and jump to the line. Lines are
// gathered and written in large pieces; Flush before anything else goes to
// the console, so that the two keep their order at a terminal.
#ifndef VELMO_IO_MESSAGE_STREAM_H_
#define VELMO_IO_MESSAGE_STREAM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "io/platform.h"
#include "io/write_buffer.h"

namespace velmo {

class MessageStream {
 public:
  MessageStream() = default;  // writes nowhere
  explicit MessageStream(Console* console) : console_(console) {}
  MessageStream(MessageStream&&) = default;
  MessageStream& operator=(MessageStream&&) = default;

  // "FILE:LINE: KIND: TEXTITEM" and a line end.
  void Write(std::string_view file, std::int64_t line, std::string_view kind,
             std::string_view text, std::string_view item);
  void Flush();

 private:
  Console* console_ = nullptr;
  WriteBuffer buffer_{512};
};

}  // namespace velmo

#endif  // VELMO_IO_MESSAGE_STREAM_H_
