/*
 * Checks the byte-string primitives at their edges: empty texts, counts past the end, bytes above
 * 127 and the length limit. Arguments out of range are expected to throw RunFailure, and the last
 * test also compares its message.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"

namespace velmo {
namespace {

TEST(TextTest, Find) {
  struct Case {
    std::string t, p;
    std::int64_t position;
  } cases[] = {
      {"", "a", 0},
      {"", "", 0},
      {"abc", "", 1},
      {"aXa", "a", 1},
      {"abc", "C", 0},
      {"abc", "bc", 2},
      {"ab", "abc", 0},
      {"x'''y", "'''", 2},
      // A first-byte match that fails, then one that overlaps it.
      {"aab", "ab", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.t, c.p), c.position) << c.t << " / " << c.p;
  }
}

// A count past the end gives the whole text; only a negative one throws.
TEST(TextTest, PrefixSuffix) {
  EXPECT_EQ(Prefix("abc", 0), "");
  EXPECT_EQ(Prefix("abc", 2), "ab");
  EXPECT_EQ(Prefix("abc", 5), "abc");
  EXPECT_EQ(Suffix("abc", 5), "abc");
  EXPECT_EQ(Suffix("abc", 1), "c");
  EXPECT_EQ(Suffix("abc", 0), "");
  EXPECT_THROW(Prefix("abc", -1), RunFailure);
  EXPECT_THROW(Suffix("abc", -1), RunFailure);
}

TEST(TextTest, TrimsRemoveSpacesOnly) {
  EXPECT_EQ(TrimLeft("\tx"), "\tx");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  // The tab ends the trimming, so the space before it stays.
  EXPECT_EQ(TrimRight("x \t"), "x \t");
  EXPECT_EQ(TrimRight(" x  "), " x");
  EXPECT_EQ(TrimLeft("   "), "");
  EXPECT_EQ(TrimRight("   "), "");
}

TEST(TextTest, LowerAsciiAndCompare) {
  EXPECT_EQ(LowerAscii("Name.Column"), "name.column");
  EXPECT_EQ(LowerAscii("\xC4Z\xFF"), "\xC4z\xFF");
  EXPECT_EQ(UpperAscii("lazy"), "LAZY");
  EXPECT_EQ(UpperAscii("a@z{\xE4"), "A@Z{\xE4");
  EXPECT_GT(CompareText("a", "Z"), 0);
  EXPECT_GT(CompareText("ab", "a"), 0);
  // 0xC8 is 200 as an unsigned byte and sorts after "z" (122); compared as signed chars it would
  // come first.
  EXPECT_GT(CompareText("\xC8", "z"), 0);
  EXPECT_LT(CompareText("", "\x01"), 0);
  EXPECT_EQ(CompareText("ab", "ab"), 0);
  // Only A to Z fold: bytes whose 0x20 bit alone differs stay apart.
  EXPECT_TRUE(EqualsIgnoringCase("SkipF", "skipf"));
  EXPECT_FALSE(EqualsIgnoringCase("a@", "a`"));
  EXPECT_FALSE(EqualsIgnoringCase("\xC4", "\xE4"));
  EXPECT_FALSE(EqualsIgnoringCase("ab", "abc"));
}

TEST(TextTest, TextLimit) {
  // 16383 + 16384 bytes make exactly the limit of 32767, and one byte more fails.
  const std::string half(16383, 'x');
  EXPECT_EQ(Length(Concat(half, half + "y")), kTextLimit);
  EXPECT_THROW(Concat(half + "y", half + "y"), RunFailure);
  std::string line(kTextLimit, 'x');
  // A full text still accepts an empty piece, as its length does not grow.
  EXPECT_NO_THROW(Append(line, ""));
  try {
    Append(line, "x");
    FAIL();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Illegal function call");
  }
}

}  // namespace
}  // namespace velmo
