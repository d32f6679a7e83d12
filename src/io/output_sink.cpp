#include "io/output_sink.h"

#include "base/text.h"

namespace velmo {

OutputSink::OutputSink(std::unique_ptr<OutputFile> file)
    : file_(std::move(file)) {
  buffer_.Reserve();
}

void OutputSink::WriteLine(std::string_view line) {
  WriteText(line);
  WriteText("\r\n");
}

void OutputSink::WriteLine(std::initializer_list<std::string_view> pieces) {
  std::int64_t length = 0;
  for (std::string_view piece : pieces) length += Length(piece);
  CheckTextLength(length);
  for (std::string_view piece : pieces) buffer_.text().append(piece);
  WriteText("\r\n");
}

void OutputSink::WriteText(std::string_view text) {
  buffer_.text().append(text);
  if (buffer_.full()) Flush();
}

void OutputSink::Flush() {
  buffer_.Flush([this](const std::string& bytes) { file_->Write(bytes); });
}

void OutputSink::Close() {
  std::unique_ptr<OutputFile> file = std::move(file_);
  buffer_.CommitTo(*file);
}

void OutputSink::Abandon() noexcept {
  buffer_.text().clear();
  file_.reset();
}

}  // namespace velmo
