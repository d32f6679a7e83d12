#include "io/utf16_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/chunked_file.h"

namespace velmo {
namespace {

std::string ReadAll(InputFile& file, std::size_t size) {
  std::string text;
  char buffer[64];
  while (const std::size_t n = file.Read(buffer, size)) text.append(buffer, n);
  return text;
}

TEST(Utf16SourceTest, DecodesWhatBeginsWithAMarkAndPassesAllElse) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"\xFF", "\xFF"},
      {std::string("a\0b\r\n", 5), std::string("a\0b\r\n", 5)},
      {std::string("\xFE\xFE\0a", 4), std::string("\xFE\xFE\0a", 4)},
      // CR LF is one line end; NUL stays a NUL, which the reader drops.
      {std::string("\xFF\xFE"
                   "a\0\r\0\n\0\0\0",
                   10),
       std::string("a\r\n\0", 4)},
      {std::string("\xFE\xFF\0a\0\r\0\n", 8), "a\r\n"},
      // U+201A is no Ctrl-Z; U+001A is.
      {"\xFF\xFE\x1A\x20", "\xE2\x80\x9A"},
      {std::string("\xFF\xFE\x1A\0", 4), "\x1A"},
      {std::string("\xFF\xFE\xE9\0", 4), "\xC3\xA9"},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      // A lone surrogate, and an odd last byte.
      {std::string("\xFF\xFE\x3D\xD8"
                   "a\0",
                   6),
       "\xEF\xBF\xBD"
       "a"},
      {std::string("\xFF\xFE\0\xDC", 4), "\xEF\xBF\xBD"},
      {std::string("\xFF\xFE"
                   "a\0b",
                   5),
       "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    for (const std::size_t step : {1, 3, 1 << 20}) {
      for (const std::size_t size : {1, 2, 64}) {
        auto file = ReadAsText(std::make_unique<ChunkedFile>(c.bytes, step));
        EXPECT_EQ(ReadAll(*file, size), c.text) << c.bytes << step << size;
      }
    }
  }
}

TEST(Utf16SourceTest, OnlyAPlainSourceTellsItsSize) {
  EXPECT_EQ(ReadAsText(std::make_unique<ChunkedFile>("abc", 1))->Size(), 3);
  EXPECT_EQ(ReadAsText(std::make_unique<ChunkedFile>("\xFF\xFE"
                                                     "a",
                                                     1))
                ->Size(),
            -1);
}

// Longer than one chunk of the decoder, so that a character spans reads.
TEST(Utf16SourceTest, StreamsASourceLongerThanItsChunk) {
  std::string bytes = "\xFF\xFE";
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    bytes.append("\x1A\x20", 2);
    text.append("\xE2\x80\x9A");
  }
  bytes.push_back('z');  // odd: the last byte stands alone
  text.append("\xEF\xBF\xBD");
  auto file = ReadAsText(std::make_unique<ChunkedFile>(bytes, 7777));
  EXPECT_EQ(ReadAll(*file, 64), text);
}

}  // namespace
}  // namespace velmo
