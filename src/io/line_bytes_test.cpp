#include "io/line_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "io/line_scan.h"

namespace velmo {
namespace {

// The masks of every way this build and processor have, against the bytes
// themselves, on lines of every length up to the widest with masks, each
// followed by other bytes as in the line reader's buffer.
TEST(LineBytesTest, MasksMatchTheBytes) {
  for (const ScanWidth width : {ScanWidth::k1, ScanWidth::k16, WidestScan()}) {
    LineBytePlan plan(width);
    plan.AddText("'");
    plan.AddText("'''");
    plan.AddText("#{");
    ASSERT_TRUE(plan.usable());
    const std::string alphabet = "'#{|  aZ09_\t\x80\xff;";
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
      std::string buffer(2 * LineBytes::kWidth, ' ');
      for (char& c : buffer) c = alphabet[random() % alphabet.size()];
      const std::size_t size = random() % (LineBytes::kWidth + 2);
      const std::string_view line(buffer.data(), size);
      const LineBytes bytes(line, plan);
      ASSERT_EQ(bytes.whole(), size <= LineBytes::kWidth);
      if (!bytes.whole()) continue;
      std::uint64_t quotes = 0, markers = 0, hashes = 0, annotation = 0;
      for (std::size_t i = 0; i < size; ++i) {
        const char c = line[i];
        quotes |= std::uint64_t{c == '\''} << i;
        markers |= std::uint64_t{line.substr(i).starts_with("'''")} << i;
        hashes |= std::uint64_t{c == '#'} << i;
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                           (c >= 'A' && c <= 'Z');
        annotation |= std::uint64_t{alnum || c == ' ' || c == '|'} << i;
      }
      ASSERT_EQ(bytes.Of('\''), quotes) << line;
      ASSERT_EQ(bytes.Matches(0), quotes) << line;
      ASSERT_EQ(bytes.Matches(1), markers) << line;
      ASSERT_EQ(bytes.Of('#'), hashes) << line;
      ASSERT_EQ(bytes.annotation(), annotation) << line;
    }
  }
}

TEST(LineBytesTest, PlansThatCannotHoldTheirBytes) {
  LineBytePlan empty_text;
  empty_text.AddText("");
  EXPECT_FALSE(empty_text.usable());
  LineBytePlan many_bytes;
  many_bytes.AddText("abcde");
  EXPECT_FALSE(many_bytes.usable());
  // A line without a usable plan has no masks: its steps search as ever.
  EXPECT_FALSE(LineBytes("abc", many_bytes).whole());
}

}  // namespace
}  // namespace velmo
