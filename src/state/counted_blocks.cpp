#include "state/counted_blocks.h"

#include "base/text.h"
#include "io/compiler_listing.h"
#include "state/run_state.h"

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

void CountedBlocks::InstructionLine(RunState& state,
                                    const InstructionLineEvent& line) {
  if (line.longs == 0) return;
  std::uint64_t comment_hash = 0;
  const std::string_view code =
      ListingCodeOf(line.text, scratch_, comment_hash);
  bool more = false;
  const std::string_view word = FirstWord(code, more);
  const std::size_t code_start = codes_.size();
  AppendBareCode(code, codes_);
  lines_.push_back({state.place.line, line.longs, comment_hash,
                    ListingPrefixMarks(code), code_start,
                    codes_.size() - code_start, CallsDebug(word),
                    !word.empty() && !more});
}

void CountedBlocks::BlockClosed(RunState& state, const BlockResult& result) {
  CountedBlock counted{
      result.mode == BlockMode::kExecf, block_start_, lines_.size(), {}};
  for (const VariantResult& variant : result.variants()) {
    // A label's later columns write constants of no name of their own.
    if (variant.pattern_name.empty()) continue;
    const PatternColumn& marks = state.block.columns[variant.column].marks;
    counted.variants.push_back({std::string(variant.constant_name),
                                Placeholders(marks), marks.length()});
  }
  blocks_.push_back(std::move(counted));
  block_start_ = lines_.size();
}

}  // namespace velmo
