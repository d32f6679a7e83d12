#include "io/message_stream.h"

#include "base/numbers.h"

namespace velmo {
namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}  // namespace

void MessageStream::Write(std::string_view file, std::int64_t line,
                          std::string_view kind, std::string_view text,
                          std::string_view item) {
  if (console_ == nullptr) return;
  CountBuffer number;
  buffer_.append(file).append(":").append(CountText(line, number));
  buffer_.append(": ").append(kind).append(": ").append(text).append(item);
  buffer_.push_back('\n');
  if (buffer_.size() >= kFlushSize) Flush();
}

void MessageStream::Flush() {
  if (buffer_.empty()) return;
  // Emptied first, so that a failed write is not tried again; the room is
  // kept for the next lines.
  std::string pending;
  pending.swap(buffer_);
  buffer_.reserve(kFlushSize + 512);
  console_->WriteError(pending);
}

}  // namespace velmo
