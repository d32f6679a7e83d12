// Whether a constant name is one that a Spin2 compiler accepts as a new
// symbol: a letter or "_" first, then letters, digits and "_", at least two
// bytes when it begins with "_", and no reserved word. Names are compared
// without regard to ASCII case, as Spin2 compares them.
#ifndef VELMO_PATTERNS_SPIN2_NAMES_H_
#define VELMO_PATTERNS_SPIN2_NAMES_H_

#include <string_view>

namespace velmo {

// Why `name` is no Spin2 name, or an empty text when it is one.
std::string_view Spin2NameFault(std::string_view name);

bool IsSpin2ReservedWord(std::string_view name);

// A symbol that Spin2 defines itself, or reads from the program to set up
// the clock and debugging (clkfreq_, _clkfreq, debug_baud, ...). A constant
// of such a name compiles, and replaces the symbol.
bool IsSpin2BuiltInSymbol(std::string_view name);

}  // namespace velmo

#endif  // VELMO_PATTERNS_SPIN2_NAMES_H_
