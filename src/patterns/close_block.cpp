#include "patterns/close_block.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "base/text.h"
#include "patterns/layout.h"

namespace velmo {
namespace {

// Columns whose first "1" stands this far left or further never count.
constexpr std::int64_t kFirstUncountedOnePosition = 255;

// The leftmost "1" over all labelled columns, as a 1-based position.
std::int64_t SmallestOnePosition(const BlockState& block) {
  std::int64_t smallest = kFirstUncountedOnePosition;
  for (const AnnotationColumn& column : block.columns) {
    if (block.LabelIndex(column.owner) == 0) continue;
    const std::int64_t p = column.marks.FirstOnePosition();
    if (p > 0 && p < smallest) smallest = p;
  }
  return smallest == kFirstUncountedOnePosition ? 1 : smallest;
}

bool HasDigit(const std::string& text) {
  return text.find_first_of("01") != std::string::npos;
}

// A constant's name: the pattern name between its affixes.
void AffixName(std::string& out, std::string_view prefix, std::string_view name,
               std::string_view suffix) {
  out.assign(prefix).append(name).append(suffix);
}

void WriteZeroBitsLines(ConstantLines& lines, const BlockResult& result) {
  lines.WriteEmptyLine();
  for (const VariantResult& variant : result.variants()) {
    if (!variant.zero_bits_name.empty()) {
      lines.WriteZeroBits({variant.zero_bits_name}, variant.runs);
    }
  }
}

void WriteBlockResult(RunState& state, const BlockResult& result) {
  ConstantLines lines(state.output, state.settings);
  if (state.block.diagnostic_flag && state.settings.show_warnings) {
    lines.WriteEmptyLine();
  }
  for (const VariantResult& variant : result.variants()) {
    char* const value =
        lines.StartConstant({variant.constant_name}, variant.value.size());
    std::memcpy(value, variant.value.data(), variant.value.size());
    lines.FinishConstant(variant.value.size());
  }
  if (result.zero_bits) WriteZeroBitsLines(lines, result);
  lines.WriteEmptyLine();
}

}  // namespace

std::string ValueText(const PatternColumn& column, const Settings& settings,
                      std::int64_t smallest_one) {
  std::string text;
  ValueTextTo(text, column, settings, smallest_one);
  return text;
}

void ValueTextTo(std::string& text, const PatternColumn& column,
                 const Settings& settings, std::int64_t smallest_one) {
  column.NewestFirstTo(text, '_');
  if (settings.show_trailingzeroes) {
    // The whole column: it holds a digit when a long was marked.
    if (column.digits() == 0) text.assign(1, '0');
    return;
  }
  if (!settings.show_underscores) {
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    text.erase(0, text.find_first_not_of('0'));
  } else {
    const std::int64_t keep = Length(text) - smallest_one + 1;
    text.erase(0, keep > 0 ? text.size() - static_cast<std::size_t>(keep)
                           : text.size());
  }
  if (!HasDigit(text)) text.assign(1, '0');
}

void ComputeBlockResult(const RunState& state, std::int64_t closing_line,
                        BlockResult& result) {
  const BlockState& block = state.block;
  const Settings& settings = state.settings;
  result.Clear();
  result.mode = block.mode;
  result.zero_bits = block.zero_bits_flag;
  result.first_line = block.FirstLine();
  result.closing_line = closing_line;
  result.long_count = block.long_count;
  const std::int64_t smallest_one = SmallestOnePosition(block);
  std::bitset<kMaxLabels + 1> named;
  for (std::size_t n = 0; n < block.columns.size(); ++n) {
    const AnnotationColumn& annotation_column = block.columns[n];
    const std::size_t index = block.LabelIndex(annotation_column.owner);
    if (index == 0) continue;
    const PatternColumn& column = annotation_column.marks;
    VariantResult& variant = result.AddVariant();
    variant.column = n;
    variant.label = annotation_column.owner;
    // Only a label's first column has its name.
    if (named[index]) {
      variant.pattern_name.clear();
    } else {
      variant.pattern_name.assign(block.pattern_names[index]);
    }
    named[index] = true;
    AffixName(variant.constant_name, settings.name_prefix, variant.pattern_name,
              settings.name_suffix);
    ValueTextTo(variant.value, column, settings, smallest_one);
    if (block.zero_bits_flag) {
      AffixName(variant.zero_bits_name, settings.zerobits_prefix,
                variant.pattern_name, settings.zerobits_suffix);
    } else {
      variant.zero_bits_name.clear();
    }
    variant.runs = column.zeros();
    variant.skips = column.ones();
    variant.digits = column.digits();
    variant.entry_line = annotation_column.first_mark_line;
    variant.late_start_line = annotation_column.placeholder_line;
  }
}

void CloseBlock(RunState& state) {
  BlockResult& result = state.closed_block;
  ComputeBlockResult(state, state.place.line, result);
  {
    // What goes wrong here concerns the output file.
    const ScopedPlace writing(state.place, Place{state.output_name});
    state.totals.skip_patterns += Length(state.block.label_set);
    WriteBlockResult(state, result);
    state.observers.Tell<&RunObserver::BlockClosed>(state,
                                                    std::as_const(result));
  }
  state.block.Clear();
}

}  // namespace velmo
