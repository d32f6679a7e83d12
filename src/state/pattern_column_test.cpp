#include "state/pattern_column.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "base/text.h"

namespace velmo {
namespace {

TEST(PatternColumnTest, NewestLongLeftmost) {
  PatternColumn column;
  EXPECT_TRUE(column.empty());
  EXPECT_EQ(column.Newest(), '\0');
  column.Put('_', 3);
  column.Put('0', 1);
  column.Put('1', 2);
  column.Put(' ', 1);
  EXPECT_EQ(column.NewestFirst(), " 110___");
  EXPECT_EQ(column.Newest(), ' ');
  EXPECT_EQ(column.NthNewest(4), '0');
  EXPECT_EQ(column.NthNewest(7), '_');  // the oldest, at the column's length
  EXPECT_EQ(column.NthNewest(8), '\0');
  EXPECT_EQ(column.zeros(), 1);
  EXPECT_EQ(column.ones(), 2);
  EXPECT_EQ(column.digits(), 3);
  EXPECT_EQ(column.FirstOnePosition(), 2);
}

// The text drawn eight marks at a time is the text drawn mark by mark, at
// every length and with placeholders, in a column used again after Clear.
TEST(PatternColumnTest, DrawnTextAsMarkByMark) {
  PatternColumn column;
  unsigned seed = 1;
  for (int length = 0; length <= 200; ++length) {
    for (int placeholders : {0, 1, 9}) {
      column.Clear();
      column.Put('_', placeholders);
      for (int i = placeholders; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        column.Put("01 "[(seed >> 16) % 3], 1);
      }
      std::string want = column.NewestFirst();
      for (char& c : want) c = c == ' ' ? '-' : c;
      std::string text = "old";
      column.NewestFirstTo(text, '-');
      ASSERT_EQ(text, want) << length << " " << placeholders;
    }
  }
}

TEST(PatternColumnTest, NewestOnesPassOverSpaces) {
  PatternColumn column;
  column.Put('1', 3);
  EXPECT_EQ(column.newest_ones(), 3);
  column.Put(' ', 2);
  column.Put('1', 1);
  EXPECT_EQ(column.newest_ones(), 4);
  column.Put('0', 1);
  EXPECT_EQ(column.newest_ones(), 0);
  EXPECT_EQ(column.FirstOnePosition(), 2);
}

TEST(PatternColumnTest, TextLimit) {
  PatternColumn column;
  column.Put('0', kTextLimit);
  EXPECT_THROW(column.Put('1', 1), RunFailure);
  EXPECT_EQ(column.length(), kTextLimit);
}

}  // namespace
}  // namespace velmo
