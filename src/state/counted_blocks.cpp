#include "state/counted_blocks.h"

#include <array>

#include "io/compiler_listing.h"

namespace velmo {
namespace {

std::int64_t CountMarks(std::string_view code) {
  std::int64_t marks = 0;
  for (std::size_t at = code.find("##"); at != std::string_view::npos;
       at = code.find("##", at + 2)) {
    ++marks;
  }
  return marks;
}

bool CallsDebug(std::string_view code) {
  const std::size_t at = code.find_first_not_of(" \t");
  if (at == std::string_view::npos) return false;
  std::string word;
  for (std::size_t i = at; i < code.size() && code[i] != '('; ++i) {
    char c = code[i];
    if (c == ' ' || c == '\t') break;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    word.push_back(c);
  }
  return word == "debug";
}

bool IsSingleWord(std::string_view code) {
  const std::size_t start = code.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  const std::size_t end = code.find_first_of(" \t", start);
  return end == std::string_view::npos ||
         code.find_first_not_of(" \t", end) == std::string_view::npos;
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
  const std::string code = ListingCode(text);
  lines_.push_back({line, longs, ListingCommentHash(text), CountMarks(code),
                    CallsDebug(code), IsSingleWord(code)});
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
