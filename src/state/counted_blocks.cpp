#include "state/counted_blocks.h"

#include <array>

#include "base/text.h"
#include "io/compiler_listing.h"

namespace velmo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The code's first word, and whether another follows it.
std::string_view FirstWord(std::string_view code, bool& more) {
  std::size_t start = 0;
  while (start < code.size() && IsBlank(code[start])) ++start;
  std::size_t end = start;
  while (end < code.size() && !IsBlank(code[end])) ++end;
  std::size_t next = end;
  while (next < code.size() && IsBlank(code[next])) ++next;
  more = next < code.size();
  return code.substr(start, end - start);
}

bool CallsDebug(std::string_view word) {
  word = word.substr(0, word.find('('));
  return LowerAscii(word) == "debug";
}

// The longs before a column's first mark: its placeholders.
std::int64_t Placeholders(const PatternColumn& column) {
  std::int64_t n = 0;
  while (n < column.length() && column.NthNewest(column.length() - n) == '_') {
    ++n;
  }
  return n;
}

}  // namespace

void CountedBlocks::RecordLine(std::int64_t line, std::int64_t longs,
                               std::string_view text) {
  std::uint64_t comment_hash = 0;
  const std::string_view code = ListingCodeOf(text, scratch_, comment_hash);
  bool more = false;
  const std::string_view word = FirstWord(code, more);
  lines_.push_back({line, longs, comment_hash, ListingPrefixMarks(code),
                    CallsDebug(word), !word.empty() && !more});
}

void CountedBlocks::CloseBlock(const BlockState& block,
                               const Settings& settings) {
  CountedBlock counted{
      block.mode == BlockMode::kExecf, block_start_, lines_.size(), {}};
  std::array<bool, kMaxLabels + 1> named{};
  for (const AnnotationColumn& column : block.columns) {
    const std::size_t index = block.LabelIndex(column.owner);
    if (index == 0 || named[index]) continue;
    named[index] = true;
    counted.variants.push_back(
        {settings.name_prefix + block.pattern_names[index] +
             settings.name_suffix,
         Placeholders(column.marks), column.marks.length()});
  }
  blocks_.push_back(std::move(counted));
  block_start_ = lines_.size();
}

}  // namespace velmo
