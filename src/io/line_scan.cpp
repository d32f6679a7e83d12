#include "io/line_scan.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// A path with 32-byte compares, taken where the processor has AVX2.
#if defined(__SSE2__) && defined(__x86_64__) && \
    (defined(__GNUC__) || defined(__clang__))
#define VELMO_SCAN_AVX2 1
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "base/text.h"

namespace velmo {
namespace {

constexpr std::size_t kLimit = static_cast<std::size_t>(kTextLimit);

// The set bits of a mask, without the library call that std::popcount
// becomes where the processor has no POPCNT instruction. Only the vector
// scans use it.
[[maybe_unused]] std::int64_t CountBits(std::uint64_t mask) {
  mask = mask - ((mask >> 1) & 0x5555555555555555ull);
  mask = (mask & 0x3333333333333333ull) + ((mask >> 2) & 0x3333333333333333ull);
  mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<std::int64_t>((mask * 0x0101010101010101ull) >> 56);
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
  // Sixteen bytes at a time, four chunks together where none holds a stop,
  // while a byte beyond them can be looked at. A chunk that holds a stop,
  // or a line that nears the limit, goes byte by byte.
  bool ByChunk() {
    while (at_ + 17 <= to_) {
      PassBlocks();
      if (at_ + 17 > to_) break;
      if (!Step16()) return false;
    }
    return true;
  }

  // Whole 64-byte blocks without a stop, up to the first that holds one or
  // would bring its line near the limit. The position and the count stay
  // in locals: through the members, every block would wait for the last
  // block's stores.
  void PassBlocks() {
    Tally tally = StartTally();
    while (tally.at + 65 <= to_ && tally.at + 64 - tally.next < kLimit) {
      const Masks m0 = ChunkMasks(tally.at), m1 = ChunkMasks(tally.at + 16),
                  m2 = ChunkMasks(tally.at + 32),
                  m3 = ChunkMasks(tally.at + 48);
      if ((m0.stops | m1.stops | m2.stops | m3.stops) != 0) break;
      tally.Add(m0.ends | (std::uint64_t{m1.ends} << 16) |
                    (std::uint64_t{m2.ends} << 32) |
                    (std::uint64_t{m3.ends} << 48),
                64);
    }
    EndTally(tally);
  }

  // Sixteen bytes from at_ on; a byte beyond them can be looked at.
  bool Step16() {
    const Masks m = ChunkMasks(at_);
    if (m.stops != 0 || at_ + 16 - result_.next >= kLimit) {
      return ByByte(at_ + 16);
    }
    Tally tally = StartTally();
    tally.Add(m.ends, 16);
    EndTally(tally);
    return true;
  }
#endif

#if defined(VELMO_SCAN_AVX2)
  // As ByChunk, 64 bytes as two 32-byte compares; what is left, and a block
  // that holds a stop or nears the limit, goes the sixteen-byte way.
  __attribute__((target("avx2"))) bool ByWideChunk() {
    while (at_ + 65 <= to_) {
      PassWideBlocks();
      if (at_ + 65 > to_) break;
      if (!Step16()) return false;
    }
    return ByChunk();
  }

  // PassBlocks with two 32-byte compares a block.
  __attribute__((target("avx2"))) void PassWideBlocks() {
    Tally tally = StartTally();
    while (tally.at + 65 <= to_ && tally.at + 64 - tally.next < kLimit) {
      const Masks low = WideMasks(tally.at), high = WideMasks(tally.at + 32);
      if ((low.stops | high.stops) != 0) break;
      tally.Add(low.ends | (std::uint64_t{high.ends} << 32), 64);
    }
    EndTally(tally);
  }
#endif

  PlainLines result() const { return result_; }

 private:
#if defined(__SSE2__)
  struct Masks {
    unsigned stops;  // a filter hit, a NUL or a Ctrl-Z
    unsigned ends;   // the byte that ends a line: an LF, or a CR alone
  };

  // The masks of the sixteen bytes from `at`; the byte after them is read
  // too, to tell CR LF from CR and to see a pair that spans two chunks.
  Masks ChunkMasks(std::size_t at) const {
    const __m128i here =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + at));
    const __m128i after =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + at + 1));
    __m128i hit = _mm_cmpeq_epi8(here, _mm_set1_epi8(filter_.first));
    if (filter_.kind == LineFilter::Kind::kPair) {
      hit = _mm_and_si128(hit,
                          _mm_cmpeq_epi8(after, _mm_set1_epi8(filter_.second)));
    } else {
      hit = _mm_or_si128(hit,
                         _mm_cmpeq_epi8(here, _mm_set1_epi8(filter_.second)));
    }
    __m128i stops = _mm_or_si128(
        hit, _mm_or_si128(_mm_cmpeq_epi8(here, _mm_setzero_si128()),
                          _mm_cmpeq_epi8(here, _mm_set1_epi8(kCtrlZ))));
    const __m128i lf = _mm_set1_epi8('\n');
    // A CR LF ends its line at the LF; a lone CR at itself.
    const __m128i lone_cr = _mm_andnot_si128(
        _mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(here, _mm_set1_epi8('\r')));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(here, lf), lone_cr);
    if (filter_.spin2_comments) {
      // A "#" in column 1 stops the scan at the end of the line before it.
      stops = _mm_or_si128(
          _mm_or_si128(stops, _mm_cmpeq_epi8(here, _mm_set1_epi8('{'))),
          _mm_and_si128(ends, _mm_cmpeq_epi8(after, _mm_set1_epi8('#'))));
    }
    return {static_cast<unsigned>(_mm_movemask_epi8(stops)),
            static_cast<unsigned>(_mm_movemask_epi8(ends))};
  }

#if defined(VELMO_SCAN_AVX2)
  // ChunkMasks for thirty-two bytes.
  __attribute__((target("avx2"))) Masks WideMasks(std::size_t at) const {
    const __m256i here =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data_ + at));
    const __m256i after =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data_ + at + 1));
    __m256i hit = _mm256_cmpeq_epi8(here, _mm256_set1_epi8(filter_.first));
    if (filter_.kind == LineFilter::Kind::kPair) {
      hit = _mm256_and_si256(
          hit, _mm256_cmpeq_epi8(after, _mm256_set1_epi8(filter_.second)));
    } else {
      hit = _mm256_or_si256(
          hit, _mm256_cmpeq_epi8(here, _mm256_set1_epi8(filter_.second)));
    }
    __m256i stops = _mm256_or_si256(
        hit,
        _mm256_or_si256(_mm256_cmpeq_epi8(here, _mm256_setzero_si256()),
                        _mm256_cmpeq_epi8(here, _mm256_set1_epi8(kCtrlZ))));
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i lone_cr =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(after, lf),
                            _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\r')));
    const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(here, lf), lone_cr);
    if (filter_.spin2_comments) {
      stops = _mm256_or_si256(
          _mm256_or_si256(stops,
                          _mm256_cmpeq_epi8(here, _mm256_set1_epi8('{'))),
          _mm256_and_si256(ends,
                           _mm256_cmpeq_epi8(after, _mm256_set1_epi8('#'))));
    }
    return {static_cast<unsigned>(_mm256_movemask_epi8(stops)),
            static_cast<unsigned>(_mm256_movemask_epi8(ends))};
  }
#endif

  // The scan's position and count while it passes whole blocks.
  struct Tally {
    std::size_t at;
    std::size_t next;
    std::int64_t count;

    // The lines that end in the `width` bytes from `at` on, bit i for
    // byte at + i; then on past them.
    void Add(std::uint64_t ends, std::size_t width) {
      count += CountBits(ends);
      const std::size_t last =
          at + static_cast<std::size_t>(std::bit_width(ends));
      next = ends != 0 ? last : next;
      at += width;
    }
  };
  Tally StartTally() const { return {at_, result_.next, result_.count}; }
  void EndTally(const Tally& tally) {
    at_ = tally.at;
    result_.next = tally.next;
    result_.count = tally.count;
  }
#endif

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
      std::size_t end = at_;
      if (c == '\r') {
        if (at_ + 1 >= to_) return false;  // CR LF or CR: not known yet
        if (data_[at_ + 1] == '\n') ++end;
      }
      // The line before a "#" in column 1 goes too, as the wide ways see it.
      if (filter_.spin2_comments && end + 1 < to_ && data_[end + 1] == '#') {
        return false;
      }
      at_ = end + 1;
      ++result_.count;
      result_.next = at_;
      return true;
    }
    if (c == '\0' || c == kCtrlZ || Hit(c)) return false;
    if (filter_.spin2_comments && c == '{') return false;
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

#if defined(VELMO_SCAN_AVX2)
namespace {

// AVX2 in the processor and its registers saved by the system. Asked of
// the processor directly: the compiler's own test runs a long probe of
// every feature when the program starts, which a short run notices.
bool HasAvx2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  const bool osxsave = (c & bit_OSXSAVE) != 0, avx = (c & bit_AVX) != 0;
  if (!osxsave || !avx) return false;
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 0x6) != 0x6) return false;  // the XMM and YMM state
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return (b & bit_AVX2) != 0;
}

}  // namespace
#endif

ScanWidth WidestScan() {
#if defined(VELMO_SCAN_AVX2)
  static const ScanWidth widest = HasAvx2() ? ScanWidth::k32 : ScanWidth::k16;
  return widest;
#elif defined(__SSE2__)
  return ScanWidth::k16;
#else
  return ScanWidth::k1;
#endif
}

PlainLines ScanPlainLinesAs(ScanWidth width, const char* data, std::size_t from,
                            std::size_t to, const LineFilter& filter) {
  if (filter.kind == LineFilter::Kind::kEveryLine) return {0, from};
  if (filter.spin2_comments && from < to && data[from] == '#') return {0, from};
  Scan scan(data, from, to, filter);
  bool going = true;
  switch (width) {
#if defined(VELMO_SCAN_AVX2)
    case ScanWidth::k32:
      going = scan.ByWideChunk();
      break;
#endif
#if defined(__SSE2__)
    case ScanWidth::k16:
      going = scan.ByChunk();
      break;
#endif
    default:
      break;
  }
  if (going) scan.ByByte(to);
  return scan.result();
}

PlainLines ScanPlainLines(const char* data, std::size_t from, std::size_t to,
                          const LineFilter& filter) {
  return ScanPlainLinesAs(WidestScan(), data, from, to, filter);
}

}  // namespace velmo
