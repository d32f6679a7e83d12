#include "patterns/close_block.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "patterns/layout.h"

namespace velmo {
namespace {

// Columns whose first "1" stands this far left or further never count.
constexpr std::int64_t kNoOnePosition = 255;

// The leftmost "1" over all labelled columns, as a 1-based position.
std::int64_t SmallestOnePosition(const BlockState& block) {
  std::int64_t smallest = kNoOnePosition;
  for (const AnnotationColumn& column : block.columns) {
    if (block.LabelIndex(column.owner) == 0) continue;
    const std::int64_t p = column.marks.FirstOnePosition();
    if (p > 0 && p < smallest) smallest = p;
  }
  return smallest == kNoOnePosition ? 1 : smallest;
}

bool HasDigit(const std::string& text) {
  return text.find_first_of("01") != std::string::npos;
}

struct ZeroBits {
  std::string name;
  std::int64_t count;
};

void WriteZeroBitsLines(RunState& state, const std::vector<ZeroBits>& lines) {
  state.output.WriteLine("");
  for (const ZeroBits& zero_bits : lines) {
    if (!zero_bits.name.empty()) {
      WriteZeroBitsLine(state.output, state.settings, zero_bits.name,
                        zero_bits.count);
    }
  }
}

}  // namespace

std::string ValueText(const PatternColumn& column, const Settings& settings,
                      std::int64_t smallest_one) {
  std::string text = column.NewestFirst();
  std::replace(text.begin(), text.end(), ' ', '_');
  if (!settings.show_trailingzeroes) {
    if (!settings.show_underscores) {
      text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
      text.erase(0, text.find_first_not_of('0'));
    } else {
      const std::int64_t keep = Length(text) - smallest_one + 1;
      text = keep > 0 ? std::string(Suffix(text, keep)) : std::string();
    }
  }
  return HasDigit(text) ? text : "0";
}

void CloseBlock(RunState& state) {
  BlockState& block = state.block;
  const Settings& settings = state.settings;
  // What goes wrong here concerns the output file.
  const ScopedPlace writing(state.place, Place{state.output_name});

  state.totals.skip_patterns += Length(block.label_set);
  if (block.diagnostic_flag && settings.show_warnings) {
    state.output.WriteLine("");
  }

  const std::int64_t smallest_one = SmallestOnePosition(block);
  std::vector<ZeroBits> zero_bits;
  for (const AnnotationColumn& annotation_column : block.columns) {
    const std::size_t index = block.LabelIndex(annotation_column.owner);
    if (index == 0) continue;
    std::string& name = block.pattern_names[index];
    const PatternColumn& column = annotation_column.marks;
    if (block.zero_bits_flag) {
      std::string zero_bits_name = settings.zerobits_prefix;
      Append(zero_bits_name, name);
      Append(zero_bits_name, settings.zerobits_suffix);
      zero_bits.push_back({std::move(zero_bits_name), column.zeros()});
    }
    WriteConstantLine(state.output, settings, name,
                      ValueText(column, settings, smallest_one));
    // A second column of the same label finds the name empty.
    name.clear();
  }
  if (block.zero_bits_flag) WriteZeroBitsLines(state, zero_bits);
  state.output.WriteLine("");

  block = BlockState{};
}

}  // namespace velmo
