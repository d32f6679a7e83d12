// Whether a constant name is one that a Spin2 compiler accepts as a new
// symbol: a letter or "_" first, then letters, digits and "_", at least two
// bytes when it begins with "_", and no reserved word. Names are compared
// without regard to ASCII case, as Spin2 compares them.
#ifndef VELMO_PATTERNS_SPIN2_NAMES_H_
#define VELMO_PATTERNS_SPIN2_NAMES_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace velmo {

// Why `name` is no Spin2 name, or an empty text when it is one.
std::string_view Spin2NameFault(std::string_view name);
// The same for a name whose bytes are known: `name_bytes` tells whether
// they are all IsSpin2NameBytes, as for a name put together from pieces
// that were each looked at once.
std::string_view Spin2NameFault(std::string_view name, bool name_bytes);

// Whether `c` may stand in a name after its first byte: an ASCII letter
// or digit, or "_".
inline constexpr std::array<bool, 256> kSpin2NameBytes = [] {
  std::array<bool, 256> bytes{};
  bytes['_'] = true;
  for (int c = '0'; c <= '9'; ++c) bytes[static_cast<std::size_t>(c)] = true;
  for (int c = 'A'; c <= 'Z'; ++c) {
    bytes[static_cast<std::size_t>(c)] = true;
    bytes[static_cast<std::size_t>(c - 'A' + 'a')] = true;
  }
  return bytes;
}();
inline bool IsSpin2NameByte(char c) {
  return kSpin2NameBytes[static_cast<unsigned char>(c)];
}
// Whether every byte of `text` is one.
bool IsSpin2NameBytes(std::string_view text);

// What a compiler makes of `name` as a new constant: Spin2NameFault (with
// `name_bytes` as there), and whether it is IsSpin2BuiltInSymbol, in one
// look.
struct Spin2NameCheck {
  std::string_view fault;
  bool built_in = false;
};
Spin2NameCheck CheckSpin2Name(std::string_view name, bool name_bytes);

bool IsSpin2ReservedWord(std::string_view name);

// A symbol that Spin2 defines itself, or reads from the program to set up
// the clock and debugging (clkfreq_, _clkfreq, debug_baud, ...). A constant
// of such a name compiles, and replaces the symbol.
bool IsSpin2BuiltInSymbol(std::string_view name);

}  // namespace velmo

#endif  // VELMO_PATTERNS_SPIN2_NAMES_H_
