// Conversions between numbers and texts, with the rounding and the failure
// rules that settings values and output lines rely on.
#ifndef VELMO_BASE_NUMBERS_H_
#define VELMO_BASE_NUMBERS_H_

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

// A sign position (space or "-") and the decimal digits: 5 gives " 5".
std::string IntText(std::int64_t i);

// The digits of a count in groups of three, as people read them in a
// message: 40000 gives "40,000".
std::string GroupedCount(std::int64_t i);

// Room for the text of any 64-bit count.
using CountBuffer = std::array<char, 24>;

// TrimLeft(IntText(i)), the way counts are written, kept in `buffer`.
std::string_view CountText(std::int64_t i, CountBuffer& buffer);
// How many decimal digits `n` takes: its binary length times log10(2)
// (1233 / 4096) gives the power of ten at or just above it.
inline std::size_t DecimalDigits(std::uint64_t n) {
  static constexpr std::array<std::uint64_t, 20> kPowers = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
      p = power;
      power *= 10;
    }
    return powers;
  }();
  // n | 1 has as many digits as n, for no power of ten is odd but 1.
  const std::uint64_t odd = n | 1;
  const std::size_t below =
      (static_cast<std::size_t>(std::bit_width(odd)) * 1233) >> 12;
  return below + (odd >= kPowers[below] ? 1 : 0);
}

// The digits of `left`, two at a time from the last, ending at `end`.
template <typename Unsigned>
void PutDigitsBefore(char* end, Unsigned left) {
  static constexpr std::array<char, 200> kPairs = [] {
    std::array<char, 200> pairs{};
    for (int n = 0; n < 100; ++n) {
      pairs[static_cast<std::size_t>(2 * n)] = static_cast<char>('0' + n / 10);
      pairs[static_cast<std::size_t>(2 * n + 1)] =
          static_cast<char>('0' + n % 10);
    }
    return pairs;
  }();
  char* at = end;
  while (left >= 100) {
    const std::size_t pair = 2 * static_cast<std::size_t>(left % 100);
    left /= 100;
    *--at = kPairs[pair + 1];
    *--at = kPairs[pair];
  }
  if (left >= 10) {
    const std::size_t pair = 2 * static_cast<std::size_t>(left);
    *--at = kPairs[pair + 1];
    *--at = kPairs[pair];
  } else {
    *--at = static_cast<char>('0' + left);
  }
}

// The same written at `out`, which has room for it; gives its end. Two
// digits at a time from the last, without a library call, in 32 bits
// where the count fits them: diagnostics write one for each line they
// name, and the listing one for each row.
inline char* PutCount(char* out, std::int64_t i) {
  if (i < 0) *out++ = '-';
  const std::uint64_t left =
      i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
  char* const end = out + DecimalDigits(left);
  if (left <= UINT32_MAX) {
    PutDigitsBefore(end, static_cast<std::uint32_t>(left));
  } else {
    PutDigitsBefore(end, left);
  }
  return end;
}

// A sign position and the shortest form of r with at most 7 significant
// digits, halves rounded up: " 2.5", " .25", " 1E+07", " 1.25E-06".
std::string RealText(float r);

// The number that t begins with; 0 when it holds none. Reads decimal numbers
// (blanks inside are ignored, E or D exponents), &H hexadecimal and &O or &
// octal integers, and a trailing type character. Throws "Type mismatch" for
// a type character that does not fit and "Overflow" beyond double range.
double NumberValue(std::string_view t);

// NumberValue, and how much of t the number takes.
struct NumberScan {
  double value = 0;
  bool has_digit = false;  // false: t holds no number and reads as 0
  // Past the number, the blanks it holds or ends with, and a type character
  // ("%", "&", "!" or "#") that follows a digit.
  std::size_t end = 0;
};
NumberScan ScanNumber(std::string_view t);

// Nearest integer, ties to even; throws "Overflow" outside -32768..32767.
int RoundToInteger(double r);

}  // namespace velmo

#endif  // VELMO_BASE_NUMBERS_H_
