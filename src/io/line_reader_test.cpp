#include "io/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "support/chunked_file.h"
#include "support/memory_platform.h"

namespace velmo {
namespace {

std::vector<std::string> ReadAll(
    const std::string& bytes, std::size_t chunk = 1 << 20,
    std::size_t buffer_size = LineReader::kDefaultBufferSize) {
  LineReader reader(std::make_unique<ChunkedFile>(bytes, chunk), buffer_size);
  std::vector<std::string> lines;
  while (!reader.AtEndOfFile()) lines.emplace_back(reader.ReadTextLine());
  return lines;
}

using Lines = std::vector<std::string>;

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
      {std::string("a\0b\r\n\0", 6), {"ab", ""}},
      {"  x\t \r\n", {"  x\t "}},
      {"ab\x1a\r\ncd", {"ab"}},
      {"\x1a", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes), c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ReadAll(c.bytes, 1), c.lines) << testing::PrintToString(c.bytes);
  }
}

// The whole lines before each line, across refills of buffers with room
// for some of them beside the longest line, or for all.
TEST(LineReaderTest, TextBeforeHoldsTheLastWholeLines) {
  std::string bytes;
  std::vector<std::size_t> starts;
  for (int i = 0; i < 3000; ++i) {
    starts.push_back(bytes.size());
    bytes += "line " + std::to_string(i) + std::string(i % 50, 'x');
    bytes += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
  }
  for (const std::size_t size :
       {LineReader::kSmallestBufferSize + 100,
        LineReader::kSmallestBufferSize + LineReader::kLookBack,
        LineReader::kDefaultBufferSize}) {
    LineReader reader(std::make_unique<ChunkedFile>(bytes, 777), size);
    std::size_t kept = 0;
    for (std::size_t i = 0; !reader.AtEndOfFile(); ++i) {
      reader.ReadTextLine();
      const std::string_view text = reader.TextBefore();
      const std::string_view before(bytes.data(), starts[i]);
      ASSERT_TRUE(before.ends_with(text)) << size << " " << i;
      // A whole line begins it.
      const std::size_t start = before.size() - text.size();
      ASSERT_TRUE(start == 0 || before[start - 1] == '\n' ||
                  before[start - 1] == '\r')
          << size << " " << i;
      kept = std::max(kept, text.size());
    }
    EXPECT_GT(kept,
              size == LineReader::kSmallestBufferSize + 100 ? 40u : 4000u);
  }
}

TEST(LineReaderTest, EveryByteAtAReadBoundary) {
  std::string bytes = "a\r\nbb\r\rc\n\nd";
  bytes += std::string("x\0y\0\0z\r\n", 8) + std::string(30000, 'q') + "\n";
  bytes += std::string(32767, 'w') + "\r";
  bytes += std::string(
      "\0\n\x1a"
      "ignored\r\n",
      12);
  const Lines whole = ReadAll(bytes);
  ASSERT_EQ(whole.size(), 9u);
  EXPECT_EQ(whole[1], "bb");
  EXPECT_EQ(whole[2], "");
  EXPECT_EQ(whole[5], "dxyz");
  EXPECT_EQ(whole[7].size(), 32767u);
  EXPECT_EQ(whole[8], "");  // the NUL after the CR begins a line of its own
  for (std::size_t chunk : {1u, 2u, 3u, 7u, 4096u, 65536u}) {
    EXPECT_EQ(ReadAll(bytes, chunk), whole) << chunk;
    EXPECT_EQ(ReadAll(bytes, chunk, LineReader::kSmallestBufferSize), whole)
        << chunk;
  }
}

TEST(LineReaderTest, LongestLine) {
  for (std::size_t buffer :
       {LineReader::kDefaultBufferSize, LineReader::kSmallestBufferSize}) {
    const std::string longest = std::string(kTextLimit, 'x') + "\r";
    EXPECT_EQ(
        ReadAll(longest + "\n" + longest, 1 << 20, buffer),
        Lines({longest.substr(0, kTextLimit), longest.substr(0, kTextLimit)}));
    try {
      ReadAll(std::string("a\r\n").append(kTextLimit + 1, 'x'), 1 << 20,
              buffer);
      FAIL();
    } catch (const RunFailure& failure) {
      // The reader leaves the place to its caller, who knows the line.
      EXPECT_EQ(failure.message(), "Illegal function call");
      EXPECT_EQ(failure.place(), "");
    }
  }
}

TEST(LineReaderTest, ReadingAtTheEndFails) {
  MemoryFileSystem fs;
  fs.files["F"] = "a";
  LineReader reader(fs.OpenForReading("F"));
  EXPECT_EQ(reader.ReadTextLine(), "a");
  EXPECT_TRUE(reader.AtEndOfFile());
  EXPECT_THROW(reader.ReadTextLine(), RunFailure);
}

// A buffer too small for the longest line is refused in every build.
TEST(LineReaderDeathTest, BufferTooSmall) {
  EXPECT_DEATH(LineReader(std::make_unique<ChunkedFile>("a", 1),
                          LineReader::kSmallestBufferSize - 1),
               "check failed: buffer_size >= kSmallestBufferSize");
}

// The bytes behind a Ctrl-Z are counted once the lines are read, across
// any number of reads; a line that the Ctrl-Z cuts is told from a Ctrl-Z
// at a line's start.
TEST(LineReaderTest, BytesAfterCtrlZ) {
  const std::string tail(100000, 'x');
  struct Case {
    std::string bytes;
    std::int64_t after;
    bool cut;
  } cases[] = {
      {"a\r\n\x1a" + tail, 100000, false},
      {"a\r\nb\x1a"
       "cd",
       2, true},
      {"a\r\n\x1a", 0, false},
      {"a\r\nb", 0, false},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
      LineReader reader(std::make_unique<ChunkedFile>(c.bytes, chunk),
                        LineReader::kSmallestBufferSize);
      while (!reader.AtEndOfFile()) reader.ReadTextLine();
      EXPECT_EQ(reader.BytesAfterCtrlZ(), c.after) << c.bytes.substr(0, 8);
      EXPECT_EQ(reader.LineEndedByCtrlZ(), c.cut) << c.bytes.substr(0, 8);
    }
  }
}

}  // namespace
}  // namespace velmo
