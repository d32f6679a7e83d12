/*
 * Turns byte counts into a progress text and limits how often it is shown. The constructor sets
 * the earliest moment for showing; BytesRead ignores calls before it, and a later call moves it on
 * and sends newly built text to the message stream.
 */
#include "run/progress.h"

#include <algorithm>
#include <iterator>

namespace velmo {
namespace {

constexpr auto kFirstShown = std::chrono::seconds(1);
constexpr auto kRenewed = std::chrono::milliseconds(100);

// Bytes in decimal units with one place: "999 B", "3.2 MB", "1.0 GB".
std::string SizeText(std::int64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + " B";
  const char* units[] = {"kB", "MB", "GB", "TB"};
  std::int64_t scale = 1000;
  std::size_t unit = 0;
  // 3,200,000 bytes move the scale once, to 1,000,000 and "MB", and give 32 tenths: "3.2 MB".
  // Sizes past the last unit stay in TB.
  while (unit + 1 < std::size(units) && bytes >= scale * 1000) {
    scale *= 1000;
    ++unit;
  }
  // Tenths, rounded down, so that 999,999 bytes never read 1000.0 kB.
  const std::int64_t tenths = bytes * 10 / scale;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " +
         units[unit];
}

}  // namespace

std::string ProgressText(const std::string& name, std::int64_t read,
                         std::int64_t size) {
  std::string text = "velmo: " + name + " ";
  if (size <= 0) return text + SizeText(read) + " read";
  // Capped because more bytes may be read than the size given at the start.
  const std::int64_t percent = std::min<std::int64_t>(read * 100 / size, 100);
  return text + std::to_string(percent) + "% of " + SizeText(size);
}

ProgressLine::ProgressLine(MessageStream& messages, std::string name,
                           std::int64_t size)
    : messages_(messages),
      name_(std::move(name)),
      size_(size),
      next_(Clock::now() + kFirstShown) {}

void ProgressLine::BytesRead(std::int64_t total) {
  const Clock::time_point now = Clock::now();
  if (now < next_) return;
  // Counted from now, so a late call is not followed by a burst.
  next_ = now + kRenewed;
  messages_.ShowProgress(ProgressText(name_, total, size_));
}

}  // namespace velmo
