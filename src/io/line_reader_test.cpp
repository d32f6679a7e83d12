#include "io/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include "base/failure.h"
#include "support/memory_platform.h"
#include "base/text.h"

namespace velmo {
namespace {

// Hands out its bytes `chunk` at a time, to put every byte of a test at a
// boundary between reads.
class ChunkedFile : public InputFile {
 public:
  ChunkedFile(std::string bytes, std::size_t chunk)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, bytes_.size() - at_});
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t at_ = 0;
};

std::vector<std::string> ReadAll(const std::string& bytes,
                                 std::size_t chunk = 1 << 20) {
  LineReader reader(std::make_unique<ChunkedFile>(bytes, chunk), "F");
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
      {std::string("a\0b\r\n\0", 7), {"ab", ""}},
      {"  x\t \r\n", {"  x\t "}},
      {"ab\x1a\r\ncd", {"ab"}},
      {"\x1a", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes), c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ReadAll(c.bytes, 1), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(LineReaderTest, EveryByteAtAReadBoundary) {
  std::string bytes = "a\r\nbb\r\rc\n\nd";
  bytes += std::string("x\0y\0\0z\r\n", 9) + std::string(30000, 'q') + "\n";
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
  }
}

TEST(LineReaderTest, LongestLine) {
  EXPECT_EQ(ReadAll(std::string(kTextLimit, 'x') + "\r\n")[0].size(),
            static_cast<std::size_t>(kTextLimit));
  try {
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
