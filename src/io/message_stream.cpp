#include "io/message_stream.h"

#include "base/numbers.h"

namespace velmo {

void MessageStream::Write(std::string_view file, std::int64_t line,
                          std::string_view kind, std::string_view text,
                          std::string_view item) {
  if (console_ == nullptr) return;
  CountBuffer number;
  std::string& buffer = buffer_.text();
  buffer.append(file).append(":").append(CountText(line, number));
  buffer.append(": ").append(kind).append(": ").append(text).append(item);
  buffer.push_back('\n');
  if (buffer_.full()) Flush();
}

void MessageStream::Flush() {
  buffer_.Flush(
      [this](const std::string& bytes) { console_->WriteError(bytes); });
}

}  // namespace velmo
