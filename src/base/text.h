// Byte-string primitives. A text is a std::string of 0 to 32,767 bytes of
// any value; positions are 1-based as in the annotation format. Operations
// given an argument outside their range throw RunFailure("Illegal function
// call"). Views stand in for texts wherever no copy is needed.
#ifndef VELMO_BASE_TEXT_H_
#define VELMO_BASE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

inline constexpr std::int64_t kTextLimit = 32767;

// Throws "Illegal function call"; kept out of line so that the small
// operations below inline well.
[[noreturn]] void FailIllegalFunctionCall();

inline std::int64_t Length(std::string_view t) {
  return static_cast<std::int64_t>(t.size());
}

// Throws unless a text of `length` bytes fits the text limit.
inline void CheckTextLength(std::int64_t length) {
  if (length > kTextLimit) FailIllegalFunctionCall();
}

// a followed by b; fails when the result would pass the text limit.
std::string Concat(std::string_view a, std::string_view b);

// Appends `piece` to `text` in place, with the limit of Concat.
inline void Append(std::string& text, std::string_view piece) {
  CheckTextLength(Length(text) + Length(piece));
  text.append(piece);
}

// 1-based position of the first occurrence of p in t, 0 when there is none.
// An empty t gives 0 even for an empty p.
std::int64_t Find(std::string_view t, std::string_view p);

inline std::string_view Prefix(std::string_view t, std::int64_t n) {
  if (n < 0) FailIllegalFunctionCall();
  return t.substr(0, static_cast<std::size_t>(n));
}
inline std::string_view Suffix(std::string_view t, std::int64_t n) {
  if (n < 0) FailIllegalFunctionCall();
  return n >= Length(t) ? t : t.substr(t.size() - static_cast<std::size_t>(n));
}
// The trims remove space bytes (32) only.
inline std::string_view TrimLeft(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  return t;
}
inline std::string_view TrimRight(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}
// The bytes A to Z turned into a to z, or the other way; every other byte,
// also above 127, stays.
inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string LowerAscii(std::string_view t);
std::string UpperAscii(std::string_view t);
// Whether `t` is `lower` without regard to case; `lower` in lower case.
inline bool EqualsLowerAscii(std::string_view t, std::string_view lower) {
  if (t.size() != lower.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (LowerAscii(t[i]) != lower[i]) return false;
  }
  return true;
}

// Whether `a` is `b` without regard to the case of A to Z.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Byte-wise comparison as unsigned values: <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);

inline bool IsAsciiLetter(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}
inline bool IsAsciiDigit(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= '0' && b <= '9';
}
inline bool IsAlphanumeric(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c);
}

}  // namespace velmo

#endif  // VELMO_BASE_TEXT_H_
