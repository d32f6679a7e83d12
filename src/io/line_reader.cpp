#include "io/line_reader.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/check.h"
#include "base/failure.h"
#include "base/numbers.h"
#include "base/text.h"

namespace velmo {
namespace {

bool IsLineByte(char c) {
  return c == '\r' || c == '\n' || c == '\0' || c == kCtrlZ;
}

// The position of the first CR, LF, NUL or Ctrl-Z in [from, to), or `to`.
// Sixteen bytes at a time where the processor offers SSE2: the scan touches
// each byte of the source once.
std::size_t FindLineByte(const char* data, std::size_t from, std::size_t to) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
  for (; from + 16 <= to; from += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const __m128i found = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, nul),
                     _mm_cmpeq_epi8(bytes, ctrl_z)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found));
    if (mask != 0)
      return from + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  while (from < to && !IsLineByte(data[from])) ++from;
  return from;
}

}  // namespace

LineReader::LineReader(std::unique_ptr<InputFile> file, std::size_t buffer_size)
    : file_(std::move(file)),
      buffer_(new char[buffer_size + kReadAhead]),
      buffer_size_(buffer_size) {
  // A refill keeps a line of up to the text limit and must still find room
  // for a byte behind it, or it would take the end of the room for the end
  // of the data. Checked in every build: the caller chooses the size.
  VELMO_CHECK(buffer_size >= kSmallestBufferSize);
}

bool LineReader::Refill(std::size_t& start, std::size_t& write) {
  const std::size_t length = write - start;
  assert(length <= static_cast<std::size_t>(kTextLimit) + 1);  // and a CR
  // The room beyond the longest line keeps bytes before it.
  const std::size_t back =
      std::min({start, kLookBack, buffer_size_ - kSmallestBufferSize});
  dropped_before_ = dropped_before_ || back < start;
  std::memmove(buffer_.get(), buffer_.get() + start - back, back + length);
  start = back;
  write = next_ = end_ = back + length;
  // What a line's reader may look at beyond the data is set, once the
  // data are in.
  if (data_ended_) {
    std::memset(buffer_.get() + end_, 0, kReadAhead);
    return false;
  }
  const std::size_t got =
      file_->Read(buffer_.get() + end_, buffer_size_ - end_);
  if (got == 0) data_ended_ = true;
  end_ += got;
  std::memset(buffer_.get() + end_, 0, kReadAhead);
  if (progress_ != nullptr) {
    bytes_read_ += static_cast<std::int64_t>(got);
    progress_->BytesRead(bytes_read_);
  }
  return got > 0;
}

bool LineReader::AtEndOfBuffer() {
  if (!ended_ && next_ == end_) {
    std::size_t start = next_;
    std::size_t write = next_;
    if (!Refill(start, write)) ended_ = true;
  }
  if (!ended_ && buffer_[next_] == kCtrlZ) ended_ = true;
  return ended_;
}

std::int64_t LineReader::BytesAfterCtrlZ() {
  if (!AtEndOfFile() || next_ == end_ || buffer_[next_] != kCtrlZ) return 0;
  std::int64_t left = static_cast<std::int64_t>(end_ - next_ - 1);
  // The buffer's bytes are counted; the rest of the file goes through it.
  end_ = next_ + 1;
  while (!data_ended_) {
    const std::size_t got =
        file_->Read(buffer_.get() + end_, buffer_size_ - end_);
    if (got == 0) data_ended_ = true;
    left += static_cast<std::int64_t>(got);
  }
  return left;
}

std::string_view LineReader::TextBefore() const {
  std::string_view text(buffer_.get(), line_start_);
  if (dropped_before_) {
    // The first line end, sixteen bytes at a time: a NUL or a Ctrl-Z that
    // the scan stops at too is passed over.
    std::size_t end = FindLineByte(text.data(), 0, text.size());
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
      end = FindLineByte(text.data(), end + 1, text.size());
    }
    text.remove_prefix(end == text.size() ? end : end + 1);
    // A CR LF cut between its bytes leaves the LF.
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  }
  return text;
}

std::string_view LineReader::ReadTextLine() {
  if (AtEndOfFile()) throw RunFailure(kInputPastEnd);
  std::string_view line;
  if (!TakeWholeLine(line)) line = GatherLine();
  VELMO_DCHECK(next_ <= end_ && end_ <= buffer_size_);
  VELMO_DCHECK(line.size() <= static_cast<std::size_t>(kTextLimit));
  return line;
}

void LineReader::FailLongLine(std::size_t counted, std::size_t from) {
  // The rest of the line is counted, so that the cause can say how long the
  // line is; NUL bytes, which the line would not keep, are not.
  for (;;) {
    const std::size_t stop = FindLineByte(buffer_.get(), from, end_);
    counted += stop - from;
    if (stop < end_ && buffer_[stop] == '\0') {
      from = stop + 1;
      continue;
    }
    if (stop < end_) break;
    std::size_t start = end_;
    std::size_t write = end_;
    if (!Refill(start, write)) break;
    from = next_;
  }
  throw RunFailure(kIllegalFunctionCall, "",
                   "is " + GroupedCount(static_cast<std::int64_t>(counted)) +
                       " bytes long; velmo reads lines of up to " +
                       GroupedCount(kTextLimit) + " bytes")
      .AboutLineRead();
}

std::string_view LineReader::ReadTextLine(const LineBytePlan& plan,
                                          LineBytes& bytes) {
  if (!plan.usable()) {
    bytes = LineBytes();
    return ReadTextLine();
  }
  if (AtEndOfFile()) throw RunFailure(kInputPastEnd);
  // The bytes from next_ on can be read kReadAhead past the data's end,
  // where they are NUL: a stop found beyond the data is at its end.
  const std::size_t at = bytes.Scan(buffer_.get() + next_, plan);
  std::string_view line;
  if (at < LineBytes::kWidth) {
    if (TakeLineTo(next_ + at, line)) {
      bytes.Cut(line.size());
      return line;
    }
  } else if (TakeWholeLine(line)) {
    // The masks cover a line of their width, and no longer one.
    if (line.size() == LineBytes::kWidth) {
      bytes.Cut(line.size());
    } else {
      bytes = LineBytes();
    }
    return line;
  }
  line = GatherLine();
  bytes = LineBytes(line, plan);
  return line;
}

bool LineReader::TakeWholeLine(std::string_view& line) {
  return TakeLineTo(FindLineByte(buffer_.get(), next_, end_), line);
}

bool LineReader::TakeLineTo(std::size_t stop, std::string_view& line) {
  const char* data = buffer_.get();
  // A CR as the last byte needs the next read to tell CR LF from CR.
  if (stop + 1 >= end_ || (data[stop] != '\n' && data[stop] != '\r')) {
    return false;
  }
  if (stop - next_ > static_cast<std::size_t>(kTextLimit)) {
    FailLongLine(stop - next_, stop);
  }
  line = std::string_view(data + next_, stop - next_);
  line_start_ = next_;
  next_ = stop + 1;
  if (data[stop] == '\r' && data[next_] == '\n') ++next_;
  return true;
}

std::string_view LineReader::GatherLine() {
  // The line is gathered in place: [start, write) holds its bytes so far,
  // with NUL bytes squeezed out, and the scan goes on at `scan`.
  std::size_t start = next_;
  std::size_t write = next_;
  std::size_t scan = next_;
  for (;;) {
    char* data = buffer_.get();
    const std::size_t stop = FindLineByte(data, scan, end_);
    if (write != scan) std::memmove(data + write, data + scan, stop - scan);
    write += stop - scan;
    if (write - start > static_cast<std::size_t>(kTextLimit)) {
      FailLongLine(write - start, stop);
    }
    if (stop == end_) {
      const bool more = Refill(start, write);
      scan = write;
      if (more) continue;
      ended_ = true;
      break;
    }
    const char c = data[stop];
    if (c == '\0') {
      scan = stop + 1;
      continue;
    }
    if (c == kCtrlZ) {
      next_ = stop;
      ended_ = true;
      line_ended_by_ctrl_z_ = true;
      break;
    }
    next_ = stop + 1;
    if (c == '\r') {
      // An LF right after the CR belongs to the same line end.
      if (next_ == end_) {
        // The CR stays in front of the new bytes, for TextBefore.
        data[write] = '\r';
        std::size_t with_cr = write + 1;
        Refill(start, with_cr);
        write = with_cr - 1;
      }
      if (next_ < end_ && buffer_[next_] == '\n') ++next_;
    }
    break;
  }
  line_start_ = start;
  return std::string_view(buffer_.get() + start, write - start);
}

}  // namespace velmo
