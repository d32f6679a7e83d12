/*
 * Checks how lines are laid out, at two levels. Some tests call PadToColumn and compare the pad
 * text and the column it reports. The rest run ConstantLines into an in-memory file, take back the
 * bytes without their final line end, and either compare them literally or measure where the "=",
 * the value and the bits comment land once tabs are expanded. Each line is made from a Settings
 * value that a test changes field by field, so what a test leaves alone is checked at its default.
 */
#include "patterns/layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/failure.h"
#include "support/memory_platform.h"

namespace velmo {
namespace {

// The line that `write` puts into an output, without its line end.
template <typename Write>
std::string Written(Write write) {
  MemoryFileSystem fs;
  OutputSink output(fs.CreateForWriting("OUT"));
  write(output);
  output.Close();
  std::string bytes = fs.files["OUT"];
  // Only the last line end is dropped, so text of several lines keeps the ones between. `write`
  // must put out at least one line: with fewer than two bytes the subtraction wraps and substr
  // throws.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  bytes.resize(bytes.size() - 2);
  return bytes;
}

// The constant line of pattern name `name`.
std::string ConstantLine(const Settings& settings, std::string_view name,
                         std::string_view value) {
  return Written([&](OutputSink& output) {
    LineLayoutRoom room;
    ConstantLines lines(output, settings, room);
    // StartConstant lays out everything before the value and returns where its bytes go. The
    // caller fills them in before FinishConstant ends the line.
    std::memcpy(lines.StartConstant(name, value.size()), value.data(),
                value.size());
    lines.FinishConstant(value.size());
  });
}

std::string ZeroBitsLine(const Settings& settings, std::string_view name,
                         std::int64_t count) {
  return Written([&](OutputSink& output) {
    LineLayoutRoom room;
    ConstantLines lines(output, settings, room);
    lines.WriteZeroBits(name, count);
  });
}

TEST(LayoutTest, PadToColumn) {
  struct Case {
    // `c` is the last column already filled, `t` the column wanted for the next piece and `s` the
    // tab size, 0 for spaces only. From 3 to 17 with tabs of 8, the stops at 9 and 17 take two
    // tabs; with spaces, 13 of them fill columns 4 to 16, so 16 is reported. Text already past the
    // target still gets one space: 20 becomes 21.
    std::int64_t c, t, s;
    std::string pad;
    std::int64_t new_c;
  } cases[] = {
      {0, 1, 8, "", 0},           {3, 17, 8, "\t\t", 17},
      {8, 17, 8, "\t", 17},       {15, 17, 8, "\t", 17},
      {16, 17, 8, " ", 17},       {20, 17, 8, " ", 21},
      {18, 25, 8, "\t", 25},      {29, 73, 8, "\t\t\t\t\t\t", 73},
      {10, 20, 8, "\t", 20},      {0, 5, 8, "     ", 5},
      {0, 9, 8, "\t", 9},         {3, 17, 4, "\t\t\t\t", 17},
      {4, 17, 4, "\t\t\t", 17},   {3, 17, 0, std::string(13, ' '), 16},
      {17, 25, 0, "       ", 24}, {16, 17, 0, " ", 17},
      {0, 5, 0, "    ", 4},
  };
  for (const Case& c : cases) {
    const Pad pad = PadToColumn(c.c, c.t, c.s);
    EXPECT_EQ(pad.text, c.pad) << c.c << " " << c.t << " " << c.s;
    EXPECT_EQ(pad.column, c.new_c) << c.c << " " << c.t << " " << c.s;
  }
}

TEST(LayoutTest, PowerOfTwoTabSizesPadAsAnyOther) {
  // Tab sizes that are powers of two take a way without division; the pad
  // must be what truncating division gives, negative columns included (a
  // negative column setting puts the first field left of column 1).
  for (std::int64_t tab : {1, 2, 4, 8, 16, 1024}) {
    for (std::int64_t current = -40; current <= 80; ++current) {
      for (std::int64_t target = -40; target <= 80; ++target) {
        const std::int64_t a = target - 1, b = current - 1;
        std::int64_t n = (a - a % tab) - (b - b % tab);
        // When `current` is a multiple of the tab size, the next character already stands on a
        // stop, so one tab fewer is needed. From 8 to 17 with tabs of 8, n is 16 - 0 = 16, and b %
        // 8 = 7 brings it down to 8, one tab.
        if (b % tab == tab - 1) n -= tab;
        const Pad pad = PadToColumn(current, target, tab);
        if (target - current <= 1) continue;  // a single space or nothing
        const std::string want =
            n >= tab
                ? std::string(static_cast<std::size_t>(n / tab), '\t')
                : std::string(static_cast<std::size_t>(target - current), ' ');
        ASSERT_EQ(pad.text, want) << current << " " << target << " " << tab;
        ASSERT_EQ(pad.column, target);
      }
    }
  }
}

TEST(LayoutTest, NegativeTabSizeStopsTheRun) {
  EXPECT_EQ(PadToColumn(16, 17, -1).text, " ");  // no tab stop is needed
  EXPECT_THROW(PadToColumn(3, 17, -8), RunFailure);
}

// Where each piece of a laid-out line starts, with tabs expanded to stops
// every `tab` columns.
struct Columns {
  // Columns count from 1, so 0 means that the mark was not seen.
  int equal = 0, value = 0, bits = 0;
};
Columns Measure(const std::string& line, int tab) {
  Columns at;
  int column = 1;
  for (char c : line) {
    if (c == '=' && !at.equal) at.equal = column;
    if (c == '%' && !at.value) at.value = column;
    if (c == '\'' && !at.bits) at.bits = column;
    // A tab moves to the next stop, and by a whole tab when already on one: with tabs of 8, column
    // 6 goes to 9 and column 9 to 17.
    column = c == '\t' ? column + tab - (column - 1) % tab : column + 1;
  }
  return at;
}

// `name_length` includes the "_" that the default settings append, so a length of 1 stands for an
// empty name.
std::string LineOfName(const Settings& settings, int name_length,
                       std::string_view value = "0101") {
  return ConstantLine(
      settings, std::string(static_cast<std::size_t>(name_length - 1), 'n'),
      value);
}

TEST(LayoutTest, ConstantLinesByNameLength) {
  for (int length = 1; length <= 27; ++length) {
    Settings settings;
    settings.show_bits = 1;
    const std::string line = LineOfName(settings, length);
    const Columns at = Measure(line, 8);
    const std::size_t name_end = static_cast<std::size_t>(length);
    const std::string gap = line.substr(name_end, line.find('=') - name_end);
    int equal = 17, value = 25, bits = 73;
    // A name of 16 or more leaves no room before column 17, so one space follows it and "=" moves
    // along. From 22 on, "=" stands at 24 or later and pushes the value past column 25 in the same
    // way.
    if (length >= 16) equal = length + 2;
    if (length >= 22) value = length + 4;
    if (length == 24) bits = 81;
    EXPECT_EQ(at.equal, equal) << length;
    EXPECT_EQ(at.value, value) << length;
    EXPECT_EQ(at.bits, bits) << length;
    EXPECT_EQ(gap, length <= 7 ? "\t\t" : length <= 15 ? "\t" : " ") << length;
    const std::size_t value_end = line.find('\'');
    EXPECT_EQ(line.substr(value_end - 1, 1), "\t") << length;
    EXPECT_EQ(line.substr(value_end), "'  4") << length;
  }
}

TEST(LayoutTest, ConstantLinesWithSpacesOnly) {
  for (int length = 1; length <= 27; ++length) {
    Settings settings;
    settings.show_bits = 1;
    settings.tab_size = 0;
    const std::string line = LineOfName(settings, length);
    ASSERT_EQ(line.find('\t'), std::string::npos);
    // The line holds no tab, so the 8 has no effect on what is measured.
    const Columns at = Measure(line, 8);
    EXPECT_EQ(at.equal, length <= 15 ? 17 : length + 2) << length;
    EXPECT_EQ(at.value, length <= 21 ? 25 : length + 4) << length;
    EXPECT_EQ(at.bits, 73) << length;
  }
}

TEST(LayoutTest, OtherColumnsAndTabSizes) {
  struct Case {
    int name_column, equal_column, tab_size, name_length;
    // With tabs on, name column 5 gives five spaces, with tab size 0 only four, just as
    // PadToColumn pads from 0 to 5. Equal column 20 is no stop for tabs of 8, so the tabs end at
    // 17.
    std::string line;
  } cases[] = {
      {5, 17, 8, 3, "     nn_\t\t=\t%0101"},
      {5, 17, 8, 4, "     nnn_\t=\t%0101"},
      {5, 17, 0, 3, "    nn_         =       %0101"},
      {1, 20, 8, 15, "nnnnnnnnnnnnnn_\t=\t%0101"},
      {1, 20, 8, 5, "nnnn_\t\t=\t%0101"},
      {1, 17, 4, 3, "nn_\t\t\t\t=\t\t%0101"},
      {1, 17, 4, 4, "nnn_\t\t\t=\t\t%0101"},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.name_column = c.name_column;
    settings.equal_column = c.equal_column;
    settings.tab_size = c.tab_size;
    EXPECT_EQ(LineOfName(settings, c.name_length), c.line)
        << c.name_column << " " << c.equal_column << " " << c.tab_size;
  }
}

TEST(LayoutTest, BitsComment) {
  struct Case {
    // The count takes in only the digits: "00___" has five bytes but counts 2.
    std::string value;
    std::string tail;
  } cases[] = {
      {"00___", "\t\t\t\t\t\t'  2"},
      {"010101010101", "\t\t\t\t\t' 12"},
      // Below 10 a space keeps the count right-aligned; from 10 on none.
      {"010101010", "\t\t\t\t\t'  9"},
      {"0101010101", "\t\t\t\t\t' 10"},
      // With "%" in front these value parts end at columns 71 and 72.
      {std::string(46, '0'), "\t' 46"},
      {std::string(47, '0'), " ' 47"},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.show_bits = 1;
    const std::string line = LineOfName(settings, 6, c.value);
    EXPECT_EQ(line.substr(line.find(c.value) + c.value.size()), c.tail);
  }
}

TEST(LayoutTest, ZeroBitsLine) {
  Settings settings;
  settings.show_bits = 1;
  // The value prefix must not show up in these lines, where a plain count stands in place of a
  // value.
  settings.value_prefix = "<";
  EXPECT_EQ(ZeroBitsLine(settings, "PathA", 4), "PathA_0\t\t=\t4");
  EXPECT_EQ(ZeroBitsLine(settings, "x", 123456), "x_0\t\t=\t123456");
  settings.zerobits_prefix = "z";
  settings.zerobits_suffix = "";
  EXPECT_EQ(ZeroBitsLine(settings, "PathA", 4), "zPathA\t\t=\t4");
}

// One writer for a block's lines copies what stands around a name of the
// length before: the lines must be those that a writer of each line alone
// makes.
TEST(LayoutTest, ABlocksLinesAsEachAlone) {
  Settings tabs;
  Settings spaces;
  spaces.tab_size = 0;
  Settings moved;
  moved.name_column = 5;
  moved.tab_size = 4;
  moved.show_bits = 1;
  moved.name_prefix = "p";
  moved.value_prefix = "<";
  moved.value_suffix = ">";
  moved.zerobits_prefix = "zz";
  // Neighbours of equal length let the writer reuse the surroundings; the changes of length, down
  // to an empty name and up to 21 bytes, make it lay them out anew. With the default "_" the two
  // longest reach 16 and 22, where "=" and then the value leave their usual columns.
  const std::string_view names[] = {
      "ab", "cd", "efghij",          "klmnop",
      "",   "q",  "rstuvwxyzabcdef", "ghijklmnopqrstuvwxyza",
      "c"};
  for (const Settings* settings : {&tabs, &spaces, &moved}) {
    std::string alone;
    for (std::string_view name : names) {
      alone += ConstantLine(*settings, name, "01_1") + "\r\n";
    }
    for (std::string_view name : names) {
      alone += ZeroBitsLine(*settings, name, 12) + "\r\n";
    }
    const std::string together = Written([&](OutputSink& output) {
      LineLayoutRoom room;
      ConstantLines lines(output, *settings, room);
      for (std::string_view name : names) {
        std::memcpy(lines.StartConstant(name, 4), "01_1", 4);
        lines.FinishConstant(4);
      }
      // The same writer goes on from constants to zero-bits lines, so nothing kept from the first
      // kind may leak into the second.
      for (std::string_view name : names) lines.WriteZeroBits(name, 12);
    });
    EXPECT_EQ(together + "\r\n", alone) << settings->tab_size;
  }
}

TEST(LayoutTest, BitsColumnRoundsWhereUsed) {
  Settings settings;
  settings.show_bits = 1;
  // Spaces can reach any column, while tabs would end on a stop and hide the rounding.
  settings.tab_size = 0;
  settings.bits_column = 40.5f;  // a tie goes to 40
  const std::string line = LineOfName(settings, 6);
  EXPECT_EQ(Measure(line, 8).bits, 40);
  Settings far;
  far.show_bits = 1;
  far.bits_column = 40000.0f;
  // Assigning the setting raises nothing; the failure comes when a line is laid out with it.
  EXPECT_THROW(LineOfName(far, 6), RunFailure);
}

}  // namespace
}  // namespace velmo
