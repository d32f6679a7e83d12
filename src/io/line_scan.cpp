#include "io/line_scan.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text.h"
#include "io/line_reader.h"

namespace velmo {
namespace {

constexpr std::size_t kLimit = static_cast<std::size_t>(kTextLimit);

// The set bits of a 16-bit mask, without the library call that std::popcount
// becomes where the processor has no POPCNT instruction.
int CountBits16(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0F0Fu;
  return static_cast<int>((mask + (mask >> 8)) & 0x1Fu);
}

// One scan over a range; `next` is the start of the line being scanned.
class Scan {
 public:
  Scan(const char* data, std::size_t from, std::size_t to,
       const LineFilter& filter)
      : data_(data), to_(to), filter_(filter), at_(from) {
    result_.next = from;
  }

  // Goes on a byte at a time up to `until`; false once it has stopped.
  bool ByByte(std::size_t until) {
    while (at_ < until) {
      if (!Byte()) return false;
    }
    return true;
  }

#if defined(__SSE2__)
  // Sixteen bytes at a time while a byte beyond them can be looked at; a
  // chunk that holds a stop, or a line that nears the limit, goes byte by
  // byte.
  bool ByChunk() {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
    const __m128i first = _mm_set1_epi8(filter_.first);
    const __m128i second = _mm_set1_epi8(filter_.second);
    while (at_ + 17 <= to_) {
      const __m128i here =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + at_));
      const __m128i after =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + at_ + 1));
      __m128i hit = _mm_cmpeq_epi8(here, first);
      if (filter_.kind == LineFilter::Kind::kPair) {
        hit = _mm_and_si128(hit, _mm_cmpeq_epi8(after, second));
      } else {
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(here, second));
      }
      const __m128i stops =
          _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(here, nul),
                                         _mm_cmpeq_epi8(here, ctrl_z)));
      const bool near_limit = at_ + 16 - result_.next >= kLimit;
      if (_mm_movemask_epi8(stops) != 0 || near_limit) {
        if (!ByByte(at_ + 16)) return false;
        continue;
      }
      // A CR LF ends its line at the LF; a lone CR at itself.
      const __m128i lone_cr =
          _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(here, cr));
      const unsigned ends = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(here, lf), lone_cr)));
      if (ends != 0) {
        result_.count += CountBits16(ends);
        result_.next = at_ + static_cast<std::size_t>(std::bit_width(ends));
      }
      at_ += 16;
    }
    return true;
  }
#endif

  PlainLines result() const { return result_; }

 private:
  bool Hit(char c) const {
    if (filter_.kind == LineFilter::Kind::kPair) {
      return c == filter_.first && at_ + 1 < to_ &&
             data_[at_ + 1] == filter_.second;
    }
    return c == filter_.first || c == filter_.second;
  }

  // One byte; false when the line being scanned needs the careful reader.
  bool Byte() {
    const char c = data_[at_];
    if (c == '\n' || c == '\r') {
      if (at_ - result_.next > kLimit) return false;
      if (c == '\r') {
        if (at_ + 1 >= to_) return false;  // CR LF or CR: not known yet
        if (data_[at_ + 1] == '\n') ++at_;
      }
      ++at_;
      ++result_.count;
      result_.next = at_;
      return true;
    }
    if (c == '\0' || c == kCtrlZ || Hit(c)) return false;
    ++at_;
    return true;
  }

  const char* data_;
  std::size_t to_;
  LineFilter filter_;
  std::size_t at_;
  PlainLines result_;
};

}  // namespace

PlainLines ScanPlainLinesByByte(const char* data, std::size_t from,
                                std::size_t to, const LineFilter& filter) {
  if (filter.kind == LineFilter::Kind::kEveryLine) return {0, from};
  Scan scan(data, from, to, filter);
  scan.ByByte(to);
  return scan.result();
}

PlainLines ScanPlainLines(const char* data, std::size_t from, std::size_t to,
                          const LineFilter& filter) {
#if defined(__SSE2__)
  if (filter.kind == LineFilter::Kind::kEveryLine) return {0, from};
  Scan scan(data, from, to, filter);
  if (scan.ByChunk()) scan.ByByte(to);
  return scan.result();
#else
  return ScanPlainLinesByByte(data, from, to, filter);
#endif
}

}  // namespace velmo
