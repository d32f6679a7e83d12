#include "io/line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "io/line_reader.h"
#include "support/chunked_file.h"

namespace velmo {
namespace {

constexpr LineFilter kPair{LineFilter::Kind::kPair, '\'', '\''};
constexpr LineFilter kEither{LineFilter::Kind::kEitherByte, '\'', '#'};
// With the notes: also "{" and a "#" in column 1.
constexpr LineFilter kPairAndComments{LineFilter::Kind::kPair, '\'', '\'',
                                      true};

// Pieces whose every order puts each line rule next to every other one:
// CR LF, lone CR and LF, NUL (also inside a marker), Ctrl-Z, the filter's
// bytes, a marker split by a line end, and plain text of several lengths.
const std::vector<std::string> kPieces = {"ab",
                                          "\r\n",
                                          "\r",
                                          "\n",
                                          std::string(1, '\0'),
                                          "'",
                                          "''",
                                          "'\n'",
                                          "#",
                                          "{",
                                          std::string("'\0'", 3),
                                          "\x1a",
                                          "plain text of a line",
                                          std::string(21, 'x')};

std::vector<std::string> Sources() {
  std::vector<std::string> sources;
  for (const std::string& a : kPieces) {
    for (const std::string& b : kPieces) {
      for (const std::string& c : kPieces) sources.push_back(a + b + c + a);
    }
  }
  return sources;
}

// Each wide way is held to the byte-at-a-time scan; one that this build or
// processor lacks is reported as skipped, not as passed.
class WideScanTest : public testing::TestWithParam<ScanWidth> {
 protected:
  void SetUp() override {
    if (GetParam() == ScanWidth::k32 && WidestScan() != ScanWidth::k32) {
      GTEST_SKIP() << "the 32-byte scan needs AVX2, which this build or "
                      "processor lacks";
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Widths, WideScanTest,
                         testing::Values(ScanWidth::k16, ScanWidth::k32),
                         [](const testing::TestParamInfo<ScanWidth>& width) {
                           return width.param == ScanWidth::k16 ? "Bytes16"
                                                                : "Bytes32";
                         });

#if defined(__SSE2__) && defined(__x86_64__) && \
    (defined(__GNUC__) || defined(__clang__))
// The scan asks the processor itself; the compiler's test is the reference.
TEST(LineScanTest, WidestScanAsTheCompilerTellsIt) {
  EXPECT_EQ(WidestScan() == ScanWidth::k32,
            __builtin_cpu_supports("avx2") != 0);
}
#endif

PlainLines ByByte(const std::string& data, std::size_t from, std::size_t to,
                  const LineFilter& filter) {
  return ScanPlainLinesAs(ScanWidth::k1, data.data(), from, to, filter);
}

TEST_P(WideScanTest, ChunksAgreeWithBytes) {
  // Each source at every start and cut against the byte-at-a-time scan,
  // behind and before runs of plain text long enough for the wide ways.
  const std::string lead = std::string(40, 'a') + "\r\n" +
                           std::string(30, 'b') + "\n" + std::string(9, 'c');
  const ScanWidth way = GetParam();
  for (const std::string& source : Sources()) {
    const std::string data = lead + source + lead + lead;
    for (const LineFilter& filter : {kPair, kEither, kPairAndComments}) {
      for (std::size_t from : {std::size_t{0}, std::size_t{42}}) {
        for (std::size_t to = from; to <= data.size(); ++to) {
          const PlainLines fast =
              ScanPlainLinesAs(way, data.data(), from, to, filter);
          const PlainLines slow = ByByte(data, from, to, filter);
          ASSERT_EQ(fast.count, slow.count) << testing::PrintToString(data);
          ASSERT_EQ(fast.next, slow.next) << testing::PrintToString(data);
        }
      }
    }
  }
  EXPECT_EQ(ScanPlainLines(lead.data(), 0, lead.size(), kPair).count, 2);
}

TEST_P(WideScanTest, LongLinesNearTheLimit) {
  const std::size_t limit = static_cast<std::size_t>(kTextLimit);
  // Every length around the limit, at every place against the chunks.
  const ScanWidth way = GetParam();
  for (std::size_t length = limit - 65; length <= limit + 65; ++length) {
    for (std::size_t lead = 0; lead < 64; lead += 5) {
      for (const char* end : {"\r\n", "\n", "\r"}) {
        const std::string data = std::string(lead, 'a') + "\n" +
                                 std::string(length, 'x') + end +
                                 "next line\r\n" + std::string(80, 'y');
        const PlainLines fast =
            ScanPlainLinesAs(way, data.data(), 0, data.size(), kPair);
        const PlainLines slow = ByByte(data, 0, data.size(), kPair);
        ASSERT_EQ(fast.count, slow.count) << length << end << lead;
        ASSERT_EQ(fast.next, slow.next) << length << end << lead;
        // A line past the limit is left for the reader, which refuses it.
        ASSERT_EQ(fast.count, length <= limit ? 3 : 1) << length << end;
      }
    }
  }
  EXPECT_EQ(ScanPlainLines("ab\n", 0, 3, LineFilter{}).count, 0);
}

struct NumberedLine {
  std::int64_t number;
  std::string text;
  bool operator==(const NumberedLine&) const = default;
};

// Every line as the reader gives it, numbered; with `filter`, the plain
// lines are passed over as the source reader does outside a block. A line
// past the limit ends the list with the number of the line refused.
std::vector<NumberedLine> Lines(const std::string& source, std::size_t chunk,
                                const LineFilter* filter) {
  LineReader reader(std::make_unique<ChunkedFile>(source, chunk),
                    LineReader::kSmallestBufferSize);
  std::vector<NumberedLine> lines;
  std::int64_t number = 0;
  try {
    while (!reader.AtEndOfFile()) {
      if (filter != nullptr) {
        number += reader.SkipPlainLines(*filter);
        if (reader.AtEndOfFile()) break;
      }
      ++number;
      lines.push_back({number, std::string(reader.ReadTextLine())});
    }
  } catch (const RunFailure& failure) {
    lines.push_back({number, failure.message()});
  }
  lines.push_back({number, "end"});
  return lines;
}

bool HoldsFilter(const std::string& line, const LineFilter& filter) {
  if (filter.spin2_comments &&
      (line.find('{') != std::string::npos || line.starts_with('#'))) {
    return true;
  }
  if (filter.kind == LineFilter::Kind::kPair) {
    return line.find(std::string{filter.first, filter.second}) !=
           std::string::npos;
  }
  return line.find_first_of(std::string{filter.first, filter.second}) !=
         std::string::npos;
}

// The lines read with passing over are the careful reader's lines, in
// order and with their numbers; every line passed over holds no marker
// byte pair, and the count of lines comes out the same.
void ExpectSameReading(const std::string& source, std::size_t chunk,
                       const LineFilter& filter) {
  const std::vector<NumberedLine> careful = Lines(source, chunk, nullptr);
  const std::vector<NumberedLine> fast = Lines(source, chunk, &filter);
  ASSERT_EQ(fast.back(), careful.back()) << testing::PrintToString(source);
  std::size_t at = 0;
  for (const NumberedLine& line : careful) {
    if (at < fast.size() && fast[at] == line) {
      ++at;
      continue;
    }
    ASSERT_FALSE(HoldsFilter(line.text, filter))
        << "passed over line " << line.number << " of "
        << testing::PrintToString(source);
  }
  ASSERT_EQ(at, fast.size()) << testing::PrintToString(source);
}

TEST(LineScanTest, PassingOverKeepsEveryLineThatMatters) {
  for (const std::string& source : Sources()) {
    for (std::size_t chunk : {1u, 2u, 3u, 7u, 16u, 17u, 64u, 1u << 16}) {
      ExpectSameReading(source, chunk, kPair);
      ExpectSameReading(source, chunk, kEither);
      ExpectSameReading(source, chunk, kPairAndComments);
    }
  }
}

TEST(LineScanTest, PassingOverKeepsTheLineOfAFailure) {
  const std::size_t limit = static_cast<std::size_t>(kTextLimit);
  for (std::size_t length : {limit, limit + 1}) {
    const std::string source = "a\r\nb\n" + std::string(length, 'x') +
                               "\r\nc''\r\n" + std::string(length, 'y');
    for (std::size_t chunk : {1000u, 4096u, 1u << 16}) {
      ExpectSameReading(source, chunk, kPair);
    }
  }
}

}  // namespace
}  // namespace velmo
