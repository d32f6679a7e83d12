/*
 * Checks number conversions in both directions: counts, integers and reals to text, and number
 * texts to values, with rounding and digit counting beside them. Table tests run each case through
 * one function and print the input when it fails. Cases that must fail go through FailureOf, which
 * turns the thrown failure into a message to compare. One test compares a digest with a fixed
 * constant instead of listing its texts.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/failure.h"
#include "support/number_texts.h"

namespace velmo {
namespace {

// A run that throws nothing gives an empty string, so a missing failure shows up as a mismatch
// with the expected message. Exceptions of other types pass through to the test framework. The
// function pointer admits only lambdas without captures.
std::string FailureOf(void (*run)()) {
  try {
    run();
  } catch (const RunFailure& failure) {
    return failure.message();
  }
  return "";
}

TEST(NumbersTest, GroupedCount) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1000), "1,000");
  EXPECT_EQ(GroupedCount(40000), "40,000");
  EXPECT_EQ(GroupedCount(1234567), "1,234,567");
  EXPECT_EQ(GroupedCount(-32768), "-32,768");
}

TEST(NumbersTest, IntText) {
  // A number that is not negative has a space where the minus sign would stand.
  EXPECT_EQ(IntText(5), " 5");
  EXPECT_EQ(IntText(0), " 0");
  EXPECT_EQ(IntText(7), " 7");
  EXPECT_EQ(IntText(-1), "-1");
  EXPECT_EQ(IntText(-12), "-12");
  EXPECT_EQ(IntText(-32768), "-32768");
  EXPECT_EQ(IntText(40000), " 40000");
  // The magnitude, 9223372036854775808, does not fit a signed 64-bit integer, so negating the
  // value first would overflow.
  EXPECT_EQ(IntText(INT64_MIN), "-9223372036854775808");
}

TEST(NumbersTest, RealText) {
  struct Case {
    float r;
    const char* text;
  } cases[] = {
      {2.5f, " 2.5"},
      {0.25f, " .25"},
      {0.05f, " .05"},
      {3.0f, " 3"},
      {1.0f / 3.0f, " .3333333"},
      {40.0f / 12.0f, " 3.333333"},
      {0.5f, " .5"},
      {2.0f, " 2"},
      {1.4f, " 1.4"},
      {1000000.0f, " 1000000"},
      {0.0000015f, " .0000015"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {0.00000125f, " 1.25E-06"},
      {0.0f, " 0"},
      {-2.5f, "-2.5"},
      // Halves go up, also where round-half-even would go down.
      {1234566.5f, " 1234567"},
      {9999999.5f, " 1E+07"},
      {1e-30f, " 1E-30"},
  };
  // The texts keep at most seven significant digits: 12345678 becomes 1.234568E+07. Small values
  // turn to an exponent when seven decimals cannot hold them: 1.5E-06 fits as .0000015, 1.25E-06
  // would need eight.
  for (const Case& c : cases) EXPECT_EQ(RealText(c.r), c.text) << c.r;
}

TEST(NumbersTest, NumberValue) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"17 columns", 17},
      {"x", 0},
      {"", 0},
      {"1 2", 12},
      {"  -3", -3},
      {"- 4", -4},
      {"\t\n5", 5},
      {"+7", 7},
      {"16.5", 16.5},
      {"1.5.5", 1.5},
      {".5", 0.5},
      {"1E3", 1000},
      {"1d2", 100},
      {"2e-1", 0.2},
      {"1E", 1},
      {"8%", 8},
      {"8!", 8},
      {"8.5#", 8.5},
      {"8&", 8},
      {"&H10", 16},
      {"&h1f", 31},
      {"&H1F", 31},
      {"&17", 15},
      {"&O17", 15},
      {"&H", 0},
      {"&19", 1},
      {"yes", 0},
      {"1e-400", 0},
      {"72.5", 72.5},
      {"0.0e999", 0},
      {"-", 0},
      {"&HFFFF", 65535},
      {"32767%", 32767},
      {"-32768%", -32768},
  };
  // Blanks between digits are passed over, and reading stops at the first byte that does not fit:
  // "&19" is octal, stops at the 9 and gives 1.
  for (const Case& c : cases) {
    EXPECT_EQ(NumberValue(c.text), c.value) << c.text;
  }
}

// The build on the C library's conversions (numbers_portable_tests) and
// the page's WebAssembly are held to the same digest.
TEST(NumbersTest, TextsOfManyNumbersAreTheNativeOnes) {
  EXPECT_EQ(NumberTextsDigest(), kNumberTextsDigest);
}

TEST(NumbersTest, NumberValueFailures) {
  // A "%" takes whole numbers from -32768 to 32767. An "&" refuses a point or an exponent, so
  // "1E2&" fails although 100 is whole.
  EXPECT_EQ(FailureOf([] { NumberValue("8.5%"); }), "Type mismatch");
  EXPECT_EQ(FailureOf([] { NumberValue("40000%"); }), "Type mismatch");
  EXPECT_EQ(FailureOf([] { NumberValue("32768%"); }), "Type mismatch");
  EXPECT_EQ(FailureOf([] { NumberValue("-32769%"); }), "Type mismatch");
  EXPECT_EQ(FailureOf([] { NumberValue("1.5&"); }), "Type mismatch");
  EXPECT_EQ(FailureOf([] { NumberValue("1E2&"); }), "Type mismatch");
  EXPECT_EQ(FailureOf([] { NumberValue("1E400"); }), "Overflow");
  EXPECT_EQ(FailureOf([] { NumberValue("-1D999"); }), "Overflow");
  // 300 hexadecimal digits make a value near 2^1200, past the largest double, just under 2^1024.
  EXPECT_EQ(
      FailureOf([] { NumberValue(std::string(300, 'F').insert(0, "&H")); }),
      "Overflow");
}

TEST(NumbersTest, RoundToInteger) {
  struct Case {
    double r;
    int value;
  } cases[] = {
      {2.5, 2},         {3.5, 4},           {-2.5, -2}, {72.5, 72},
      {73.5, 74},       {16.5, 16},         {17.5, 18}, {0.49, 0},
      {-0.5, 0},        {-1.5, -2},         {-3.7, -4}, {32767, 32767},
      {-32768, -32768}, {-32768.5, -32768},
  };
  // Halves go to the even neighbour, and the range applies to the rounded value: -32768.5 becomes
  // -32768 and fits, 32767.5 becomes 32768 and fails.
  for (const Case& c : cases) EXPECT_EQ(RoundToInteger(c.r), c.value) << c.r;
  EXPECT_EQ(FailureOf([] { RoundToInteger(32767.5); }), "Overflow");
  EXPECT_EQ(FailureOf([] { RoundToInteger(-32769); }), "Overflow");
}

TEST(NumbersTest, DecimalDigitsAtEachPowerOfTen) {
  EXPECT_EQ(DecimalDigits(0), 1u);
  std::uint64_t power = 1;
  // Each pass tests the smallest and largest number of `digits` digits. The last has power 10^18,
  // whose upper end 10^19 - 1 still fits 64 bits; one more pass would overflow.
  for (std::size_t digits = 1; digits <= 19; ++digits, power *= 10) {
    EXPECT_EQ(DecimalDigits(power), digits) << power;
    EXPECT_EQ(DecimalDigits(power * 10 - 1), digits) << power;
  }
  EXPECT_EQ(DecimalDigits(power), 20u);
  EXPECT_EQ(DecimalDigits(std::numeric_limits<std::uint64_t>::max()), 20u);
}

TEST(NumbersTest, PutCountWritesWhatCountTextGives) {
  for (const std::int64_t i :
       {std::int64_t{0}, std::int64_t{7}, std::int64_t{10}, std::int64_t{99},
        std::int64_t{100}, std::int64_t{123456}, std::int64_t{-5},
        std::int64_t{UINT32_MAX}, std::int64_t{UINT32_MAX} + 1,
        -std::int64_t{UINT32_MAX} - 1, std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min()}) {
    CountBuffer expected;
    char text[sizeof(CountBuffer)];
    const char* end = PutCount(text, i);
    EXPECT_EQ(std::string_view(text, static_cast<std::size_t>(end - text)),
              CountText(i, expected));
  }
}

}  // namespace
}  // namespace velmo
