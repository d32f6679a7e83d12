/*
 * Runs LineReader over files held in memory and compares whole lists of lines. ReadAll drives the
 * reader as callers do, asking AtEndOfFile before each ReadTextLine; the last test leaves that
 * question out to reach the exception.
 */
#include "run/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/failure.h"
#include "run/memory_platform.h"
#include "run/text.h"

namespace velmo {
namespace {

std::vector<std::string> ReadAll(const std::string& bytes) {
  MemoryFileSystem fs;
  fs.files["F"] = bytes;
  LineReader reader(fs.OpenForReading("F"), "F");
  std::vector<std::string> lines;
  while (!reader.AtEndOfFile()) lines.push_back(reader.ReadTextLine());
  return lines;
}

using Lines = std::vector<std::string>;

// In "a\r\r\n" the first CR stands alone and the second pairs with the LF, giving "a" and an empty
// line. The NUL case has length 7 to take in the literal's own terminator: the two NULs after the
// CR LF are dropped, yet they still make one empty last line.
TEST(LineReaderTest, LineEnds) {
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"a\r\n\x1a"
       "b",
       {"a"}},
      {"a\nb\n", {"a", "b"}},  // a lone LF ends a line too
      {"a\n\rb", {"a", "", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"", {}},
      {"no end", {"no end"}},
      {"\r\n", {""}},
      {std::string("a\0b\r\n\0", 7), {"ab", ""}},
      {"  x\t \r\n", {"  x\t "}},
      {"ab\x1a\r\ncd", {"ab"}},
      {"\x1a", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(LineReaderTest, CrLfSplitBetweenReads) {
  // The reader takes 64 KiB at a time: put the CR last in the first read and
  // its LF first in the second.
  const std::string first(32767, 'x');
  // 32,767 bytes, CR, LF and 32,766 bytes fill indexes 0 to 65,534, which puts the second CR at
  // 65,535.
  const std::string second(32766, 'y');
  std::string bytes = first;
  bytes.append("\r\n").append(second).append("\r\nz");
  ASSERT_EQ(bytes[65535], '\r');
  EXPECT_EQ(ReadAll(bytes), (Lines{first, second, "z"}));
}

TEST(LineReaderTest, LongestLine) {
  EXPECT_EQ(ReadAll(std::string(kTextLimit, 'x') + "\r\n")[0].size(),
            static_cast<std::size_t>(kTextLimit));
  try {
    // The short first line shows that the place counts finished lines plus one.
    ReadAll(std::string("a\r\n").append(kTextLimit + 1, 'x'));
    FAIL();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Illegal function call");
    EXPECT_EQ(failure.place(), "line 2 of F");
  }
}

TEST(LineReaderTest, ReadingAtTheEndFails) {
  MemoryFileSystem fs;
  fs.files["F"] = "a";
  LineReader reader(fs.OpenForReading("F"), "F");
  EXPECT_EQ(reader.ReadTextLine(), "a");
  EXPECT_TRUE(reader.AtEndOfFile());
  EXPECT_THROW(reader.ReadTextLine(), RunFailure);
}

}  // namespace
}  // namespace velmo
