/*
 * Lines gather in buffer_ and leave it through Flush, which adds their size to flushed_, so a
 * position at or past flushed_ is still in the buffer. Between Hold and Release, Flush also copies
 * the bytes to kept_, where KeptText finds them. Close moves the file out, so nothing may be
 * written after it.
 */
#include "io/output_sink.h"

#include "base/check.h"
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
  const std::string& text = buffer_.text();
  if (held_) kept_.append(text);
  flushed_ += text.size();
  buffer_.Flush([this](const std::string& bytes) { file_->Write(bytes); });
}

void OutputSink::Hold() {
  held_ = true;
  kept_.clear();
  kept_from_ = flushed_;
}

void OutputSink::Release() {
  held_ = false;
  // The room of an ordinary block's lines stays; a large one's goes.
  constexpr std::size_t kKeptRoom = 1 << 20;
  // clear() would keep the capacity; swapping with an empty string gives the memory back.
  if (kept_.capacity() > kKeptRoom) {
    std::string().swap(kept_);
  } else {
    kept_.clear();
  }
}

std::string_view OutputSink::KeptText(std::uint64_t position,
                                      std::size_t size) const {
  VELMO_DCHECK(held_);
  VELMO_DCHECK(position >= kept_from_ &&
               position + size <= kept_from_ + kept_.size());
  // With kept_from_ at 1000, position 1200 is offset 200 in kept_.
  return {kept_.data() + (position - kept_from_), size};
}

void OutputSink::Close() {
  std::unique_ptr<OutputFile> file = std::move(file_);
  // Taken out first, as Flush does.
  std::string rest;
  rest.swap(buffer_.text());
  // With nothing flushed yet, `rest` is the whole file, and Finish takes the CommitWhole path.
  file->Finish(rest, flushed_ == 0);
}

void OutputSink::Abandon() noexcept {
  buffer_.text().clear();
  file_.reset();
}

}  // namespace velmo
