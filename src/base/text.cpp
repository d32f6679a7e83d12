#include "base/text.h"

#include <cstring>

#include "base/failure.h"

namespace velmo {

void FailIllegalFunctionCall() { throw RunFailure(kIllegalFunctionCall); }

std::string Concat(std::string_view a, std::string_view b) {
  std::string joined(a);
  Append(joined, b);
  return joined;
}

std::int64_t Find(std::string_view t, std::string_view p) {
  if (t.empty()) return 0;
  if (p.empty()) return 1;
  if (p.size() > t.size()) return 0;
  // Candidates are found by their first byte; the rest is compared in line,
  // which for the short markers searched on every line beats a call
  // (bench/choices.md).
  const char* const begin = t.data();
  const char* const last = begin + (t.size() - p.size());
  for (const char* at = begin; at <= last; ++at) {
    at = static_cast<const char*>(
        std::memchr(at, p[0], static_cast<std::size_t>(last - at + 1)));
    if (at == nullptr) return 0;
    std::size_t i = 1;
    while (i < p.size() && at[i] == p[i]) ++i;
    if (i == p.size()) return at - begin + 1;
  }
  return 0;
}

std::string LowerAscii(std::string_view t) {
  std::string lower(t);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

std::string UpperAscii(std::string_view t) {
  std::string upper(t);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

int CompareText(std::string_view a, std::string_view b) {
  // std::char_traits<char>::compare compares as unsigned char.
  return a.compare(b);
}

}  // namespace velmo
