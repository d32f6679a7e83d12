#include "patterns/close_block.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string_view>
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

bool HasDigit(std::string_view text) {
  return text.find_first_of("01") != std::string_view::npos;
}

// The room that WriteValueText takes for the column.
std::size_t ValueRoom(const PatternColumn& column) {
  return column.empty() ? 1 : static_cast<std::size_t>(column.length());
}

// Writes the value text of ValueText from `out` on, in ValueRoom bytes;
// gives its length.
std::size_t WriteValueText(char* out, const PatternColumn& column,
                           const Settings& settings,
                           std::int64_t smallest_one) {
  column.WriteNewestFirst(out, '_');
  std::size_t n = static_cast<std::size_t>(column.length());
  if (settings.show_trailingzeroes) {
    // The whole column: it holds a digit when a long was marked.
    if (column.digits() != 0) return n;
    out[0] = '0';
    return 1;
  }
  std::size_t drop = 0;
  if (!settings.show_underscores) {
    n = static_cast<std::size_t>(std::remove(out, out + n, '_') - out);
    while (drop < n && out[drop] == '0') ++drop;
  } else {
    const std::int64_t keep = static_cast<std::int64_t>(n) - smallest_one + 1;
    drop = keep > 0 ? n - static_cast<std::size_t>(keep) : n;
  }
  std::memmove(out, out + drop, n - drop);
  n -= drop;
  if (HasDigit(std::string_view(out, n))) return n;
  out[0] = '0';
  return 1;
}

// The counts, lines and pattern name of each variant; its texts come as
// its lines are written.
void ComputeBlockResult(const RunState& state, std::int64_t closing_line,
                        BlockResult& result) {
  const BlockState& block = state.block;
  result.Clear();
  result.mode = block.mode;
  result.zero_bits = block.zero_bits_flag;
  result.first_line = block.FirstLine();
  result.closing_line = closing_line;
  result.long_count = block.long_count;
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
    variant.pattern_name = named[index]
                               ? std::string_view()
                               : std::string_view(block.pattern_names[index]);
    named[index] = true;
    variant.zero_bits_name.clear();
    variant.runs = column.zeros();
    variant.skips = column.ones();
    variant.digits = column.digits();
    variant.entry_line = annotation_column.first_mark_line;
    variant.late_start_line = annotation_column.placeholder_line;
  }
}

std::size_t ZeroBitsNameSize(const Settings& settings,
                             const VariantResult& variant) {
  return settings.zerobits_prefix.size() + variant.pattern_name.size() +
         settings.zerobits_suffix.size();
}

// Writes the block's lines, keeping where each variant's texts went.
void WriteBlockLines(RunState& state, BlockResult& result) {
  const Settings& settings = state.settings;
  ConstantLines lines(state.output, settings, state.line_layout);
  if (state.block.diagnostic_flag && settings.show_warnings) {
    lines.WriteEmptyLine();
  }
  const std::size_t count = result.variants().size();
  const std::int64_t smallest_one = SmallestOnePosition(state.block);
  for (std::size_t i = 0; i < count; ++i) {
    const VariantResult& variant = result.variant(i);
    const PatternColumn& column = state.block.columns[variant.column].marks;
    char* const value =
        lines.StartConstant(variant.pattern_name, ValueRoom(column));
    BlockResult::Positions& at = result.positions(i);
    at.constant_name = lines.name_position();
    at.value = lines.value_position();
    at.value_size = WriteValueText(value, column, settings, smallest_one);
    lines.FinishConstant(at.value_size);
  }
  if (result.zero_bits) {
    lines.WriteEmptyLine();
    for (std::size_t i = 0; i < count; ++i) {
      const VariantResult& variant = result.variant(i);
      // A zero-bits name with nothing in it writes no line.
      if (ZeroBitsNameSize(settings, variant) == 0) continue;
      lines.WriteZeroBits(variant.pattern_name, variant.runs);
      result.positions(i).zero_bits_name = lines.name_position();
    }
  }
  lines.WriteEmptyLine();
}

// Points each variant's value at where WriteBlockLines wrote it, and
// copies its names from there.
void FindWrittenTexts(const RunState& state, BlockResult& result) {
  const Settings& settings = state.settings;
  const OutputSink& output = state.output;
  for (std::size_t i = 0; i < result.variants().size(); ++i) {
    VariantResult& variant = result.variant(i);
    const BlockResult::Positions& at = result.positions(i);
    variant.constant_name.assign(
        output.Written(at.constant_name, settings.name_prefix.size() +
                                             variant.pattern_name.size() +
                                             settings.name_suffix.size()));
    variant.value = output.Written(at.value, at.value_size);
    const std::size_t zero_bits_size = ZeroBitsNameSize(settings, variant);
    if (result.zero_bits && zero_bits_size != 0) {
      variant.zero_bits_name.assign(
          output.Written(at.zero_bits_name, zero_bits_size));
    }
  }
}

}  // namespace

std::string ValueText(const PatternColumn& column, const Settings& settings,
                      std::int64_t smallest_one) {
  std::string text(ValueRoom(column), '\0');
  text.resize(WriteValueText(text.data(), column, settings, smallest_one));
  return text;
}

void CloseBlock(RunState& state) {
  BlockResult& result = state.closed_block;
  ComputeBlockResult(state, state.place.line, result);
  {
    // What goes wrong here concerns the output file.
    const ScopedPlace writing(state.place, Place{state.output_name});
    state.totals.skip_patterns += Length(state.block.label_set);
    state.output.Hold();
    WriteBlockLines(state, result);
    // The texts are for those told of the block.
    if (!state.observers.empty()) FindWrittenTexts(state, result);
    state.observers.Tell<&RunObserver::BlockClosed>(state,
                                                    std::as_const(result));
    state.output.Release();
  }
  state.block.Clear();
}

}  // namespace velmo
