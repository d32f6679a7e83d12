#include "io/output_sink.h"

#include "base/text.h"

namespace velmo {
namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}  // namespace

OutputSink::OutputSink(std::unique_ptr<OutputFile> file)
    : file_(std::move(file)) {
  buffer_.reserve(kFlushSize + 256);
}

void OutputSink::WriteLine(std::string_view line) {
  WriteText(line);
  WriteText("\r\n");
}

void OutputSink::WriteLine(std::initializer_list<std::string_view> pieces) {
  std::int64_t length = 0;
  for (std::string_view piece : pieces) length += Length(piece);
  CheckTextLength(length);
  for (std::string_view piece : pieces) buffer_.append(piece);
  WriteText("\r\n");
}

void OutputSink::WriteText(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kFlushSize) Flush();
}

void OutputSink::Flush() {
  if (buffer_.empty()) return;
  // Empty the buffer first so that a failed write is not tried again.
  std::string pending;
  pending.swap(buffer_);
  buffer_.reserve(kFlushSize + 256);
  file_->Write(pending);
}

void OutputSink::Close() {
  Flush();
  std::unique_ptr<OutputFile> file = std::move(file_);
  file->Commit();
}

void OutputSink::Abandon() noexcept {
  buffer_.clear();
  file_.reset();
}

}  // namespace velmo
