/*
 * Turns up to 64 bytes of a line into bit masks: one for each planned byte, one for annotation
 * bytes and one for line ends. AddText first fills a plan, giving each distinct byte a slot. A
 * line then gets its masks from the constructor, when its end is known, or from Scan followed by
 * Cut, when the end has to be found. Both go through Find, which picks the code for the plan's
 * width; the ways must agree on every bit within the line.
 */
#include "io/line_bytes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && \
    (defined(__GNUC__) || defined(__clang__))
// The functions that use AVX2 carry a target attribute, so the rest of the file builds without
// that instruction set.
#define VELMO_LINE_BYTES_AVX2 1
#include <immintrin.h>
#endif

namespace velmo {
namespace {

// Setting bit 0x20 folds upper case onto lower, "A" (0x41) to "a" (0x61), and brings no other
// ASCII byte into the range of letters.
bool IsAnnotationByte(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  const unsigned char lower = b | 0x20;
  return c == ' ' || c == '|' || (b >= '0' && b <= '9') ||
         (lower >= 'a' && lower <= 'z');
}

}  // namespace

// A byte that repeats shares its slot: "{{" takes one slot and lists it twice. A fifth distinct
// byte makes the plan unusable, and nothing makes it usable again.
void LineBytePlan::AddText(std::string_view text) {
  if (text.empty() || text.size() > kTextBytes || text_count_ == kTexts) {
    usable_ = false;
    return;
  }
  Text& planned = texts_[text_count_++];
  planned.size = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (Slot(c) < 0) {
      if (size_ == kSlots) {
        usable_ = false;
        return;
      }
      bytes_[static_cast<std::size_t>(size_)] = c;
      // Stored one higher, so that the zeros the table starts with mean "not planned".
      slot_of_[static_cast<unsigned char>(c)] =
          static_cast<std::int8_t>(size_ + 1);
      ++size_;
    }
    planned.slots[i] = static_cast<std::int8_t>(Slot(c));
  }
}

// An unusable plan or a line over 64 bytes leaves whole() false and the masks empty. The plan is
// kept by pointer and must outlive this object.
LineBytes::LineBytes(std::string_view line, const LineBytePlan& plan)
    : plan_(&plan) {
  if (!plan.usable() || line.size() > kWidth) return;
  Find(line.data(), line.size());
  Cut(line.size());
}

// whole_ stays false until Cut, as the masks still cover bytes after the line. The lowest set bit
// is the first line end: "ab" before CR LF sets bits 2 and 3 and gives 2.
std::size_t LineBytes::Scan(const char* data, const LineBytePlan& plan) {
  plan_ = &plan;
  whole_ = false;
  Find(data, kWidth);
  return line_ends_ == 0
             ? kWidth
             : static_cast<std::size_t>(std::countr_zero(line_ends_));
}

// A size of 3 keeps bits 0 to 2. Size 64 has its own case because shifting a 64-bit value by 64 is
// undefined.
void LineBytes::Cut(std::size_t size) {
  whole_ = true;
  // The bytes after the line are none of it.
  const std::uint64_t in_line =
      size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
  for (std::uint64_t& mask : masks_) mask &= in_line;
  annotation_ &= in_line;
}

// FindWide assigns every mask, while the other two add bits to them, so only those need the masks
// cleared first.
void LineBytes::Find(const char* data, std::size_t size) {
  switch (plan_->width()) {
#if defined(VELMO_LINE_BYTES_AVX2)
    case ScanWidth::k32:
      FindWide(data);
      return;
#endif
#if defined(__SSE2__)
    case ScanWidth::k16:
      masks_.fill(0);
      annotation_ = line_ends_ = 0;
      // Rounded up to whole chunks: 20 bytes take 2 chunks and read 32 bytes, 12 of them past the
      // line.
      Find16(data, (size + 15) / 16);
      return;
#endif
    // Also takes a width that has no case in this build.
    default:
      masks_.fill(0);
      annotation_ = line_ends_ = 0;
      FindByByte(data, size);
      return;
  }
}

void LineBytes::FindByByte(const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const int slot = plan_->Slot(data[i]);
    if (slot >= 0)
      masks_[static_cast<std::size_t>(slot)] |= std::uint64_t{1} << i;
    annotation_ |= std::uint64_t{IsAnnotationByte(data[i])} << i;
    const char c = data[i];
    line_ends_ |=
        std::uint64_t{c == '\r' || c == '\n' || c == '\0' || c == kCtrlZ} << i;
  }
}

#if defined(__SSE2__)
void LineBytes::Find16(const char* data, std::size_t chunks) {
  for (std::size_t k = 0; k < chunks; ++k) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * k));
    const unsigned shift = static_cast<unsigned>(16 * k);
    // Every slot: one the plan leaves empty holds NUL, which the line
    // reader drops from lines, so its bits are the padding's alone.
    for (int s = 0; s < LineBytePlan::kSlots; ++s) {
      const __m128i hit = _mm_cmpeq_epi8(v, _mm_set1_epi8(plan_->byte(s)));
      // The 16 result bits are widened to 64 before the shift, which reaches 48 for the last
      // chunk.
      masks_[static_cast<std::size_t>(s)] |=
          std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(hit))} << shift;
    }
    // Bytes from 0x80 on are negative here, and so neither a digit nor a
    // letter.
    const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                      _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
    const __m128i letter =
        _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                      _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    const __m128i blank_or_bar =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('|')));
    const __m128i annotation =
        _mm_or_si128(_mm_or_si128(digit, letter), blank_or_bar);
    annotation_ |=
        std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(annotation))}
        << shift;
    const __m128i ends =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()),
                                  _mm_cmpeq_epi8(v, _mm_set1_epi8(kCtrlZ))));
    line_ends_ |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(ends))}
                  << shift;
  }
}
#endif

#if defined(VELMO_LINE_BYTES_AVX2)
namespace {

// The 64 bits of a compare of the two halves.
__attribute__((target("avx2"))) std::uint64_t Bits64(__m256i low,
                                                     __m256i high) {
  // Going through unsigned keeps a set top bit of the low half from spreading into the high half.
  return std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(low))} |
         std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(high))} << 32;
}

// Bytes from 0x80 on are negative here, and so neither a digit nor a
// letter.
__attribute__((target("avx2"))) __m256i AnnotationBytes(__m256i v) {
  const __m256i lower = _mm256_or_si256(v, _mm256_set1_epi8(0x20));
  // AVX2 compares signed bytes only for "greater" and "equal", so the upper bound is tested with
  // its operands swapped.
  const __m256i digit =
      _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8('0' - 1)),
                       _mm256_cmpgt_epi8(_mm256_set1_epi8('9' + 1), v));
  const __m256i letter =
      _mm256_and_si256(_mm256_cmpgt_epi8(lower, _mm256_set1_epi8('a' - 1)),
                       _mm256_cmpgt_epi8(_mm256_set1_epi8('z' + 1), lower));
  const __m256i blank_or_bar =
      _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')),
                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8('|')));
  return _mm256_or_si256(_mm256_or_si256(digit, letter), blank_or_bar);
}

// The same four bytes as in FindByByte and Find16; a change to one belongs in all three.
__attribute__((target("avx2"))) __m256i LineEndBytes(__m256i v) {
  return _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')),
                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))),
      _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()),
                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kCtrlZ))));
}

}  // namespace

// Both halves at once, each mask put together in a register and stored
// once.
__attribute__((target("avx2"))) void LineBytes::FindWide(const char* data) {
  // The two loads accept any alignment and read 64 bytes whatever the line's size.
  const __m256i low =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
  const __m256i high =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
  // Every slot: one the plan leaves empty holds NUL, which the line reader
  // drops from lines, so its bits are the padding's alone.
  for (int s = 0; s < LineBytePlan::kSlots; ++s) {
    const __m256i byte = _mm256_set1_epi8(plan_->byte(s));
    masks_[static_cast<std::size_t>(s)] =
        Bits64(_mm256_cmpeq_epi8(low, byte), _mm256_cmpeq_epi8(high, byte));
  }
  annotation_ = Bits64(AnnotationBytes(low), AnnotationBytes(high));
  line_ends_ = Bits64(LineEndBytes(low), LineEndBytes(high));
}
#endif

}  // namespace velmo
