#include "base/numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/failure.h"
#include "base/text.h"

namespace velmo {

std::string_view CountText(std::int64_t i, CountBuffer& buffer) {
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), i);
  return std::string_view(buffer.data(),
                          static_cast<std::size_t>(result.ptr - buffer.data()));
}

std::string IntText(std::int64_t i) {
  CountBuffer buffer;
  const std::string_view count = CountText(i, buffer);
  std::string text(i < 0 ? 0 : 1, ' ');
  text.append(count);
  return text;
}

std::string GroupedCount(std::int64_t i) {
  CountBuffer buffer;
  const std::string_view digits = CountText(i, buffer);
  const std::size_t sign = i < 0 ? 1 : 0;
  std::string text(digits.substr(0, sign));
  for (std::size_t at = sign; at < digits.size(); ++at) {
    if (at > sign && (digits.size() - at) % 3 == 0) text.push_back(',');
    text.push_back(digits[at]);
  }
  return text;
}

namespace {

// Where the C++ library lacks the floating-point conversions of <charconv>,
// the C library's give the same texts: its printf writes the exact decimal
// expansion and its strtod rounds correctly, and no locale is ever set, so
// the decimal point is ".".
#if defined(__cpp_lib_to_chars) && !defined(VELMO_PORTABLE_NUMBERS)

// "d.ddd...e+xx": 120 digits after the point hold every float's decimal
// expansion exactly.
template <std::size_t N>
std::string_view ExactScientific(float magnitude, char (&buffer)[N]) {
  const auto result = std::to_chars(buffer, buffer + N, magnitude,
                                    std::chars_format::scientific, 120);
  return std::string_view(buffer,
                          static_cast<std::size_t>(result.ptr - buffer));
}

// The double nearest to a decimal text "digitsEexponent"; false when it is
// out of range (too large, or too small to be anything but 0).
bool ParseDecimal(const std::string& text, double& value) {
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec != std::errc::result_out_of_range;
}

#else

template <std::size_t N>
std::string_view ExactScientific(float magnitude, char (&buffer)[N]) {
  const int length =
      std::snprintf(buffer, N, "%.120e", static_cast<double>(magnitude));
  return std::string_view(buffer, static_cast<std::size_t>(length));
}

bool ParseDecimal(const std::string& text, double& value) {
  errno = 0;
  const double parsed = std::strtod(text.c_str(), nullptr);
  // strtod also flags a result below the normal range, which from_chars
  // gives as it is.
  if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return false;
  value = parsed;
  return true;
}

#endif

// The decimal digits of a positive float, correctly rounded to seven
// significant digits with halves going up, without trailing zeros.
// `power` receives the power of ten of the first digit.
std::string SevenDigits(float magnitude, int& power) {
  char buffer[160];
  const std::string_view text = ExactScientific(magnitude, buffer);
  const std::size_t e = text.find('e');
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1),
                  text.data() + text.size(), power);
  // text is "d.ddd...e+xx": the first digit and the six after the point
  // are the seven kept; the digit after them rounds.
  std::string kept(1, text[0]);
  kept.append(text.substr(2, 6));
  if (text[8] >= '5') {
    // Carry from the last kept digit leftwards.
    std::size_t at = kept.size();
    while (at > 0 && kept[at - 1] == '9') kept[--at] = '0';
    if (at == 0) {
      kept.assign(1, '1');
      ++power;
    } else {
      ++kept[at - 1];
    }
  }
  kept.resize(kept.find_last_not_of('0') + 1);
  return kept;
}

void AppendFixedForm(std::string& out, const std::string& digits,
                     int n_plus_e) {
  const int n = static_cast<int>(digits.size());
  if (n_plus_e <= 0) {
    out.push_back('.');
    out.append(static_cast<std::size_t>(-n_plus_e), '0');
    out.append(digits);
  } else if (n_plus_e >= n) {
    out.append(digits);
    out.append(static_cast<std::size_t>(n_plus_e - n), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(n_plus_e));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(n_plus_e));
  }
}

void AppendExponentForm(std::string& out, const std::string& digits,
                        int power) {
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out.append(digits, 1);
  }
  out.append(power < 0 ? "E-" : "E+");
  const int magnitude = power < 0 ? -power : power;
  if (magnitude < 10) out.push_back('0');
  out.append(std::to_string(magnitude));
}

}  // namespace

std::string RealText(float r) {
  std::string text(1, r < 0 ? '-' : ' ');
  if (r == 0) {
    text.push_back('0');
    return text;
  }
  int power = 0;
  const std::string digits = SevenDigits(std::fabs(r), power);
  const int n = static_cast<int>(digits.size());
  const int e = power - (n - 1);  // power of ten of the last kept digit
  if (e >= -7 && e <= 7 && n + e <= 7) {
    AppendFixedForm(text, digits, n + e);
  } else {
    AppendExponentForm(text, digits, power);
  }
  return text;
}

namespace {

// Reads a number from a text, passing over the bytes that the decimal form
// ignores wherever they stand.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view t) : t_(t) {}

  void SkipLeadingBlanks() {
    while (at_ < t_.size() &&
           (t_[at_] == ' ' || t_[at_] == '\t' || t_[at_] == '\n')) {
      ++at_;
    }
  }
  // The next byte that counts in the decimal form, or -1 at the end.
  int PeekDecimal() {
    while (at_ < t_.size() && IsIgnored(t_[at_])) ++at_;
    return Peek();
  }
  int Peek() const {
    return at_ < t_.size() ? static_cast<unsigned char>(t_[at_]) : -1;
  }
  void Next() { ++at_; }
  std::size_t At() const { return at_; }
  // A digit was read.
  bool has_digit = false;

 private:
  static bool IsIgnored(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
  }
  std::string_view t_;
  std::size_t at_ = 0;
};

// UpperAscii for a byte read by the scanner, or -1 at the end.
int Upper(int c) {
  return c < 0 ? c
               : static_cast<unsigned char>(UpperAscii(static_cast<char>(c)));
}

// The rules for a type character after a number that was read.
void CheckTypeCharacter(int type, double value, bool fraction_or_exponent) {
  if (type == '%') {
    if (value != std::floor(value) || value < -32768 || value > 32767) {
      throw RunFailure(kTypeMismatch);
    }
  } else if (type == '&') {
    if (fraction_or_exponent) throw RunFailure(kTypeMismatch);
  }
}

// Value of a digit string times ten to `exponent`.
double ScaledValue(std::string digits, std::int64_t exponent) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  digits.erase(0, first);
  // Keep the exponent text short; anything this far out is out of range.
  const std::int64_t magnitude =
      exponent + static_cast<std::int64_t>(digits.size());
  if (magnitude > 400) throw RunFailure(kOverflow);
  if (magnitude < -400) return 0;
  const std::string text = digits + "e" + std::to_string(exponent);
  double value = 0;
  if (!ParseDecimal(text, value)) {
    if (magnitude > 0) throw RunFailure(kOverflow);
    return 0;
  }
  return value;
}

double DecimalValue(NumberScanner& in) {
  bool negative = false;
  int c = in.PeekDecimal();
  if (c == '+' || c == '-') {
    negative = c == '-';
    in.Next();
  }
  std::string digits;
  std::int64_t exponent = 0;
  bool point = false;
  bool any = false;
  for (c = in.PeekDecimal(); (c >= '0' && c <= '9') || (c == '.' && !point);
       c = in.PeekDecimal()) {
    if (c == '.') {
      point = true;
    } else {
      digits.push_back(static_cast<char>(c));
      if (point) --exponent;
      any = true;
      in.has_digit = true;
    }
    in.Next();
  }
  if (!any && !point) return 0;
  bool has_exponent = false;
  if (Upper(c) == 'E' || Upper(c) == 'D') {
    has_exponent = true;
    in.Next();
    bool exponent_negative = false;
    c = in.PeekDecimal();
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      in.Next();
    }
    std::int64_t written = 0;
    for (c = in.PeekDecimal(); c >= '0' && c <= '9'; c = in.PeekDecimal()) {
      if (written < 1000000) written = written * 10 + (c - '0');
      in.Next();
    }
    exponent += exponent_negative ? -written : written;
  }
  double value = ScaledValue(digits, exponent);
  if (negative) value = -value;
  const int type = in.PeekDecimal();
  CheckTypeCharacter(type, value, point || has_exponent);
  return value;
}

double RadixValue(NumberScanner& in) {
  int radix = 8;
  const int marker = Upper(in.Peek());
  if (marker == 'H' || marker == 'O') {
    radix = marker == 'H' ? 16 : 8;
    in.Next();
  }
  double value = 0;
  for (;;) {
    const int c = Upper(in.Peek());
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= radix) break;
    in.has_digit = true;
    value = value * radix + digit;
    if (value > std::numeric_limits<double>::max()) {
      throw RunFailure(kOverflow);
    }
    in.Next();
  }
  CheckTypeCharacter(in.Peek(), value, false);
  return value;
}

}  // namespace

double NumberValue(std::string_view t) { return ScanNumber(t).value; }

NumberScan ScanNumber(std::string_view t) {
  NumberScanner in(t);
  in.SkipLeadingBlanks();
  NumberScan scan;
  if (in.Peek() == '&') {
    in.Next();
    scan.value = RadixValue(in);
  } else {
    scan.value = DecimalValue(in);
  }
  scan.has_digit = in.has_digit;
  const int type = in.Peek();
  if (scan.has_digit &&
      (type == '%' || type == '&' || type == '!' || type == '#')) {
    in.Next();
  }
  scan.end = in.At();
  return scan;
}

int RoundToInteger(double r) {
  double whole = std::floor(r);
  const double fraction = r - whole;
  // Odd: half of it is no whole number (exact, as halving a double is).
  const bool odd = std::floor(whole * 0.5) != whole * 0.5;
  if (fraction > 0.5 || (fraction == 0.5 && odd)) {
    whole += 1;
  }
  if (!(whole >= -32768 && whole <= 32767)) throw RunFailure(kOverflow);
  return static_cast<int>(whole);
}

}  // namespace velmo
