// Everything velmo writes to standard error but a failure report, in the
// form compilers use ("FILE:LINE: error: text"), so that make, editors'
// compile modes and problem matchers show it and jump to the line: the copy
// of each diagnostic and the notes, held to a cap, velmo's own lines, which
// no cap holds back, and the progress line. Colour, the cap and -Werror's
// "error:" for every kind are decided here, in one place. Lines are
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

// The diagnostics' copy shows at most this many lines unless told otherwise.
inline constexpr std::int64_t kDefaultMessageLimit = 100;

// What a message is; its name stands after the place ("FILE:LINE: note:").
enum class MessageKind { kError, kWarning, kNote };
std::string_view KindName(MessageKind kind);

// "FILE:LINE: KIND: TEXTITEM" ("velmo: KIND: ..." when `file` is empty),
// without a line end: the one form of every message, on standard error and
// in the listing. `colour` colours the place and the kind as GCC does.
void AppendMessage(std::string& out, std::string_view file, std::int64_t line,
                   MessageKind kind, std::string_view text,
                   std::string_view item, bool colour = false);

// The same without colour, written at `out`, which has room for
// MessageRoom(file, text, item) bytes; gives its end.
std::size_t MessageRoom(std::string_view file, std::string_view text,
                        std::string_view item);
char* PutMessage(char* out, std::string_view file, std::int64_t line,
                 MessageKind kind, std::string_view text,
                 std::string_view item);

struct MessageStyle {
  // The most diagnostics and notes shown; 0 shows all.
  std::int64_t limit = kDefaultMessageLimit;
  // The kind and the place coloured as GCC colours them.
  bool color = false;
  // Warnings and notes shown as "error:".
  bool warnings_are_errors = false;
};

class MessageStream {
 public:
  MessageStream() = default;  // writes nowhere
  MessageStream(Console* console, MessageStyle style)
      : console_(console), style_(style) {}
  MessageStream(MessageStream&&) = default;
  MessageStream& operator=(MessageStream&&) = default;

  // A diagnostic or note: "FILE:LINE: KIND: TEXTITEM" and a line end, or
  // only counted once the cap is reached.
  void Write(std::string_view file, std::int64_t line, MessageKind kind,
             std::string_view text, std::string_view item);
  // One of velmo's own lines, never held back: "FILE:LINE: KIND: TEXT", or
  // "velmo: KIND: TEXT" when `file` is empty.
  void WriteOwn(std::string_view file, std::int64_t line, MessageKind kind,
                std::string_view text);
  // "velmo: TEXT", a line of velmo's own with no kind.
  void WriteNotice(std::string_view text);
  // What the cap held back, when it held anything: the errors and warnings
  // are in `output` (none is named when it is empty), the notes nowhere.
  void WriteHeldBack(std::string_view output);
  // Shows `text` as the one progress line, in place of the last; the next
  // Flush erases it first.
  void ShowProgress(std::string_view text);
  void Flush();
  // The warnings and notes written or held back so far.
  std::int64_t warnings_and_notes() const { return warnings_and_notes_; }

 private:
  // Apart from Write, whose path past the cap stays a count.
  [[gnu::noinline]] void Append(std::string_view file, std::int64_t line,
                                MessageKind kind, std::string_view text,
                                std::string_view item);

  Console* console_ = nullptr;
  MessageStyle style_;
  WriteBuffer buffer_{512};
  bool progress_shown_ = false;
  std::int64_t warnings_and_notes_ = 0;
  std::int64_t shown_ = 0;
  std::int64_t held_errors_ = 0;
  std::int64_t held_warnings_ = 0;
  std::int64_t held_notes_ = 0;
};

// The line that WriteHeldBack writes, without its line end.
std::string HeldBackLine(std::int64_t errors, std::int64_t warnings,
                         std::int64_t notes, std::string_view output);

}  // namespace velmo

#endif  // VELMO_IO_MESSAGE_STREAM_H_
