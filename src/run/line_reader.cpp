/*
 * Splits a buffered byte stream into lines. ReadTextLine alternates between Fill, which refills
 * the buffer once it is used up, and TakeOrdinaryBytes, which copies a run of plain bytes and
 * stops at a special one. They share next_, end_ and ended_.
 */
#include "run/line_reader.h"

#include <array>

#include "run/failure.h"
#include "run/numbers.h"
#include "run/text.h"

namespace velmo {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kBufferSize = 1 << 16;

// Bytes that end a run of ordinary line bytes.
constexpr std::array<bool, 256> SpecialBytes() {
  std::array<bool, 256> special{};
  special[0] = special['\r'] = special['\n'] = special[kCtrlZ] = true;
  return special;
}
constexpr std::array<bool, 256> kSpecial = SpecialBytes();

}  // namespace

LineReader::LineReader(std::unique_ptr<InputFile> file, std::string name)
    : file_(std::move(file)), name_(std::move(name)), buffer_(kBufferSize) {}

bool LineReader::Fill() {
  // Unread bytes count even once ended_ is set, because a Ctrl-Z is never consumed; ReadTextLine
  // therefore tests ended_ too.
  if (next_ < end_) return true;
  if (ended_) return false;
  next_ = 0;
  end_ = file_->Read(buffer_.data(), buffer_.size());
  if (end_ == 0) ended_ = true;
  return end_ > 0;
}

bool LineReader::AtEndOfFile() {
  if (!Fill()) return true;
  if (buffer_[next_] == kCtrlZ) ended_ = true;
  return ended_;
}

bool LineReader::TakeOrdinaryBytes() {
  std::size_t stop = next_;
  // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
  while (stop < end_ && !kSpecial[static_cast<unsigned char>(buffer_[stop])]) {
    ++stop;
  }
  const std::size_t count = stop - next_;
  if (static_cast<std::int64_t>(line_.size() + count) > kTextLimit) {
    throw RunFailure(kIllegalFunctionCall, Place());
  }
  line_.append(buffer_.data() + next_, count);
  next_ = stop;
  return stop < end_;
}

const std::string& LineReader::ReadTextLine() {
  if (AtEndOfFile()) throw RunFailure(kInputPastEnd, name_);
  line_.clear();
  while (Fill() && !ended_) {
    if (!TakeOrdinaryBytes()) continue;
    const char c = buffer_[next_];
    if (c == kCtrlZ) {
      ended_ = true;
      break;
    }
    ++next_;
    if (c == '\0') continue;
    // Fill may replace the buffer here, so a CR LF pair split between two reads still ends one
    // line.
    if (c == '\r' && Fill() && buffer_[next_] == '\n') ++next_;
    break;
  }
  ++lines_read_;
  return line_;
}

std::string LineReader::Place() const {
  // The line in progress is not counted yet, hence the 1 added.
  return "line " + std::string(TrimLeft(IntText(lines_read_ + 1))) + " of " +
         name_;
}

}  // namespace velmo
