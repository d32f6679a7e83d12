// The texts of many floats (RealText) and the values of many decimal texts
// (NumberValue), folded into one digest, so that a build on other
// conversions (the C library's, WebAssembly's C library) can be held to the
// C++ library's native texts by one number.
#ifndef VELMO_SUPPORT_NUMBER_TEXTS_H_
#define VELMO_SUPPORT_NUMBER_TEXTS_H_

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/numbers.h"

namespace velmo {

// What the native build's conversions give.
inline constexpr std::uint64_t kNumberTextsDigest = 11537404047875865666u;

inline std::uint64_t NumberTextsDigest() {
  std::uint64_t digest = 14695981039346656037u;
  const auto fold = [&digest](std::string_view bytes) {
    for (const char c : bytes) {
      digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
  };
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 200000; ++i) {
    // Floats of every exponent; halves at the seventh digit, exact, and
    // those scaled by powers of two.
    std::uint32_t bits = next() & 0x7fffffffu;
    float r;
    std::memcpy(&r, &bits, sizeof r);
    if (i % 4 != 0) {
      r = static_cast<float>(1000000 + next() % 7388608) + 0.5f;
      if (i % 4 == 2) r = std::ldexp(r, static_cast<int>(next() % 80) - 40);
    }
    if (std::isinf(r) || std::isnan(r)) continue;
    fold(RealText(r));
    std::string text = std::to_string(next() % 100000000);
    text.append("E").append(
        std::to_string(static_cast<int>(next() % 700) - 350));
    double value = 0;
    try {
      value = NumberValue(text);
    } catch (const RunFailure& failure) {
      fold(failure.message());
    }
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    fold(std::string_view(bytes, sizeof bytes));
  }
  return digest;
}

}  // namespace velmo

#endif  // VELMO_SUPPORT_NUMBER_TEXTS_H_
