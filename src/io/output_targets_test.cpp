#include "io/output_targets.h"

#include <gtest/gtest.h>

#include "support/memory_platform.h"

namespace velmo {
namespace {

using Verdict = Comparison::Verdict;

// The output written in the pieces given, against the file `old`.
Comparison Compare(const std::string& old,
                   std::initializer_list<std::string_view> pieces) {
  MemoryFileSystem fs;
  fs.files["OLD"] = old;
  Comparison result;
  auto file = MakeComparingOutputFile(fs, "OLD", result);
  for (std::string_view piece : pieces) file->Write(piece);
  file->Commit();
  return result;
}

TEST(ComparingOutputFileTest, VerdictAndFirstLineThatDiffers) {
  const struct {
    const char* old;
    std::initializer_list<std::string_view> pieces;
    Verdict verdict;
    std::int64_t line;
  } cases[] = {
      {"a\r\nb\r\n", {"a\r\n", "b\r\n"}, Verdict::kSame, 0},
      {"a\r\nc\r\n", {"a\r\n", "b\r\n"}, Verdict::kDiffers, 2},
      {"a\r\nb\r\nc", {"a\r\nb\r\n"}, Verdict::kDiffers, 3},
      // Line ends alone differ, also with a CR LF split between writes.
      {"a\nb\n", {"a\r\nb\r\n"}, Verdict::kLineEndsDiffer, 0},
      {"a\nb\n", {"a\r", "\nb\r", "\n"}, Verdict::kLineEndsDiffer, 0},
      {"a\r\nb\n", {"a\r\nb\r\n"}, Verdict::kLineEndsDiffer, 0},
      // More than line ends: the first difference is the line told.
      {"a\nb\nx\n", {"a\r\nb\r\nc\r\n"}, Verdict::kDiffers, 1},
      {"a\nb\n", {"a\r\nb\r\nc\r\n"}, Verdict::kDiffers, 1},
      {"a\nb\nc\n", {"a\r\nb\r\n"}, Verdict::kDiffers, 1},
      {"a\nb", {"a\r\nb\r\n"}, Verdict::kDiffers, 1},
      {"a\r\nb\r", {"a\r\nb\r\n"}, Verdict::kDiffers, 2},
  };
  for (const auto& c : cases) {
    const Comparison result = Compare(c.old, c.pieces);
    EXPECT_EQ(result.verdict, c.verdict) << testing::PrintToString(c.old);
    if (c.verdict == Verdict::kDiffers) {
      EXPECT_EQ(result.line, c.line) << testing::PrintToString(c.old);
    }
  }
}

}  // namespace
}  // namespace velmo
