// One pass over a line that the careful reader takes: where each of a few
// chosen bytes stands (the comment marker's, the block markers', "#", "{",
// '"'), and which bytes an annotation may hold, as bit masks over the line,
// sixteen bytes compared at a time. The steps after the reader (the
// markers, the comment, "##", the annotation's end, the notes' braces) read
// the masks instead of searching the line again. Lines longer than the
// masks, and settings whose markers need more bytes than they hold, have
// none: their steps search as ever.
#ifndef VELMO_IO_LINE_BYTES_H_
#define VELMO_IO_LINE_BYTES_H_

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "io/line_scan.h"

namespace velmo {

// The bytes to find, each in a slot of its own.
class LineBytePlan {
 public:
  // Enough for the default settings, whose markers are one byte, with
  // "#" and "{".
  static constexpr int kSlots = 4;

  // The masks are found the `width` way, or a narrower one this build has.
  explicit LineBytePlan(ScanWidth width = WidestScan()) : width_(width) {}

  // Plans each byte of `text`, and `text` as the next text whose matches
  // LineBytes::Matches gives by its number (0, 1, ...); the plan becomes
  // unusable when the slots do not hold the bytes or `text` is empty or
  // longer than kTextBytes. A text that is only bytes to find is numbered
  // too.
  void AddText(std::string_view text);
  static constexpr std::size_t kTexts = 4;
  static constexpr std::size_t kTextBytes = 8;
  struct Text {
    std::array<std::int8_t, kTextBytes> slots{};
    std::size_t size = 0;
  };
  const Text& text(std::size_t number) const { return texts_[number]; }
  // The plan can be used: it holds every byte that was asked for.
  bool usable() const { return usable_; }
  int size() const { return size_; }
  ScanWidth width() const { return width_; }
  char byte(int slot) const { return bytes_[static_cast<std::size_t>(slot)]; }
  // The slot of `c`; -1 when it is not planned.
  int Slot(char c) const { return slot_of_[static_cast<unsigned char>(c)] - 1; }

 private:
  bool usable_ = true;
  ScanWidth width_;
  int size_ = 0;
  std::array<char, kSlots> bytes_{};
  std::array<std::int8_t, 256> slot_of_{};  // slot + 1; 0 when none
  std::array<Text, kTexts> texts_{};
  std::size_t text_count_ = 0;
};

class LineBytes {
 public:
  // The longest line that has masks, and the bytes after a line's end that
  // the masks read, which the line reader's lines have.
  static constexpr std::size_t kWidth = 64;

  LineBytes() = default;
  // kWidth bytes after the end of `line` can be read, as after the line
  // reader's lines.
  LineBytes(std::string_view line, const LineBytePlan& plan);

  // For the line reader: the masks of the kWidth bytes at `data`, which
  // can all be read, with the place of the first CR, LF, NUL or Ctrl-Z
  // among them (kWidth when there is none); then Cut, once the line that
  // begins at `data` is known to end there.
  std::size_t Scan(const char* data, const LineBytePlan& plan);
  void Cut(std::size_t size);

  // The line has masks: the plan is usable and the line at most kWidth.
  bool whole() const { return whole_; }
  // The masks tell where `c` stands: the line has them, and `c` is planned.
  bool Tells(char c) const { return whole_ && plan_->Slot(c) >= 0; }
  // Bit i: byte i of the line is `c`, a byte of the plan.
  std::uint64_t Of(char c) const {
    return masks_[static_cast<std::size_t>(plan_->Slot(c))];
  }
  // Of for the byte of `slot`, one of the plan's (LineBytePlan::Slot).
  std::uint64_t OfSlot(int slot) const {
    return masks_[static_cast<std::size_t>(slot)];
  }
  // Bit i: the plan's text `number` begins at byte i.
  std::uint64_t Matches(std::size_t number) const {
    const LineBytePlan::Text& text = plan_->text(number);
    std::uint64_t at = masks_[static_cast<std::size_t>(text.slots[0])];
    for (std::size_t i = 1; i < text.size; ++i) {
      at &= masks_[static_cast<std::size_t>(text.slots[i])] >> i;
    }
    return at;
  }
  // Bit i: byte i is a space, "|" or an ASCII letter or digit.
  std::uint64_t annotation() const { return annotation_; }

 private:
  // Fill the masks from the kWidth bytes at `data` in the ways that
  // ScanWidth names; the bytes after the line are masked off afterwards.
  void FindByByte(const char* data, std::size_t size);
  void Find16(const char* data, std::size_t chunks);
  void FindWide(const char* data);
  // Fills the masks and line_ends_ from the `size` bytes at `data`.
  void Find(const char* data, std::size_t size);

  const LineBytePlan* plan_ = nullptr;
  bool whole_ = false;
  std::array<std::uint64_t, LineBytePlan::kSlots> masks_{};
  std::uint64_t annotation_ = 0;
  std::uint64_t line_ends_ = 0;  // CR, LF, NUL and Ctrl-Z
};

// The 1-based position of the lowest set bit of `mask` at 0-based
// position `from` or later, counted from `from`; 0 when there is none.
inline std::int64_t FirstFrom(std::uint64_t mask, std::size_t from) {
  if (from >= 64) return 0;
  mask >>= from;
  return mask == 0 ? 0 : std::countr_zero(mask) + 1;
}

}  // namespace velmo

#endif  // VELMO_IO_LINE_BYTES_H_
