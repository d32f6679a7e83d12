// The fast way over lines that cannot matter: outside a block, a line
// counts only when it may hold a block marker. ScanPlainLines counts the
// whole lines of a buffer that hold none of the filter's bytes, 16 or 32
// bytes at a time, and stops at the first line that needs the careful
// reader: one that may hold a marker (or, for the notes, a "{" or a "#"
// in column 1), holds a NUL or a Ctrl-Z, would pass the text limit, or does
// not end within the buffer (a CR as the last byte included, since the
// next byte tells CR LF from CR). The line rules stay the line reader's:
// this scan only ever hands a line over unread.
#ifndef VELMO_IO_LINE_SCAN_H_
#define VELMO_IO_LINE_SCAN_H_

#include <cstddef>
#include <cstdint>

namespace velmo {

// The byte that ends the data of a text file.
inline constexpr char kCtrlZ = 26;

// What makes a line worth reading.
struct LineFilter {
  enum class Kind {
    kEveryLine,  // nothing is passed over
    kPair,       // `first` directly followed by `second`
    kEitherByte  // `first` or `second`
  };
  Kind kind = Kind::kEveryLine;
  char first = 0;
  char second = 0;
  // Also a "{" anywhere, or a "#" in column 1: a Spin2 brace comment or a
  // line of conditional compilation, which the notes follow.
  bool spin2_comments = false;
};

struct PlainLines {
  std::int64_t count = 0;  // whole lines passed over
  std::size_t next = 0;    // where the first line not passed over begins
};

// Counts the plain lines of data[from, to) from `from`, a line's start on.
PlainLines ScanPlainLines(const char* data, std::size_t from, std::size_t to,
                          const LineFilter& filter);

// How many bytes the scan compares at once: a byte at a time is the
// reference that the wider ways are tested against; 32 needs AVX2.
enum class ScanWidth { k1, k16, k32 };

// The widest way this build and processor offer, which ScanPlainLines takes.
ScanWidth WidestScan();

// ScanPlainLines the given way; one this build lacks goes a byte at a time.
PlainLines ScanPlainLinesAs(ScanWidth width, const char* data, std::size_t from,
                            std::size_t to, const LineFilter& filter);

}  // namespace velmo

#endif  // VELMO_IO_LINE_SCAN_H_
