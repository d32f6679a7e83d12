/*
 * Text helpers whose positions count bytes from 1 in signed 64-bit numbers, with 0 for not found.
 * Arguments out of range and joined texts past kTextLimit throw a RunFailure before the caller's
 * text is changed. The helpers that return a view point into the caller's bytes, which must
 * outlive it.
 */
#include "run/text.h"

#include "run/failure.h"

namespace velmo {

std::int64_t Length(std::string_view t) {
  return static_cast<std::int64_t>(t.size());
}

void CheckTextLength(std::int64_t length) {
  if (length > kTextLimit) throw RunFailure(kIllegalFunctionCall);
}

std::string Concat(std::string_view a, std::string_view b) {
  std::string joined(a);
  Append(joined, b);
  return joined;
}

void Append(std::string& text, std::string_view piece) {
  CheckTextLength(Length(text) + Length(piece));
  text.append(piece);
}

// An empty t gives 0 even for an empty p, while an empty p in any other text gives 1.
std::int64_t Find(std::string_view t, std::string_view p) {
  if (t.empty()) return 0;
  const std::size_t at = t.find(p);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::string_view Prefix(std::string_view t, std::int64_t n) {
  if (n < 0) throw RunFailure(kIllegalFunctionCall);
  return t.substr(0, static_cast<std::size_t>(n));
}

std::string_view Suffix(std::string_view t, std::int64_t n) {
  if (n < 0) throw RunFailure(kIllegalFunctionCall);
  // Without this the subtraction below would wrap for an n past the length. For "abcde" and 2 it
  // starts at offset 3 and gives "de".
  if (n >= Length(t)) return t;
  return t.substr(t.size() - static_cast<std::size_t>(n));
}

std::string_view Slice(std::string_view t, std::int64_t s, std::int64_t n) {
  if (s < 1 || n < 0) throw RunFailure(kIllegalFunctionCall);
  if (s > Length(t)) return {};
  return t.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(n));
}

// Overwrites one byte and keeps the length: "abc", 2 and "xy" give "axc". The position is checked
// even when c is empty.
void ReplaceAt(std::string& t, std::int64_t s, std::string_view c) {
  if (s < 1 || s > Length(t)) throw RunFailure(kIllegalFunctionCall);
  if (!c.empty()) t[static_cast<std::size_t>(s - 1)] = c.front();
}

std::string_view TrimLeft(std::string_view t) {
  const std::size_t first = t.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : t.substr(first);
}

std::string_view TrimRight(std::string_view t) {
  const std::size_t last = t.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view()
                                        : t.substr(0, last + 1);
}

std::string LowerAscii(std::string_view t) {
  std::string lower(t);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

int CompareText(std::string_view a, std::string_view b) {
  // std::char_traits<char>::compare compares as unsigned char.
  return a.compare(b);
}

// 0 gives a text of one zero byte, not an empty text.
std::string CharText(int n) {
  if (n < 0 || n > 255) throw RunFailure(kIllegalFunctionCall);
  return std::string(1, static_cast<char>(n));
}

}  // namespace velmo
