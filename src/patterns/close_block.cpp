#include "patterns/close_block.h"

#include <algorithm>
#include <vector>

#include "patterns/layout.h"
#include "base/text.h"

namespace velmo {
namespace {

// Columns whose first "1" stands this far left or further never count.
constexpr std::int64_t kNoOnePosition = 255;

// The index of the label that owns annotation column n (0-based); 0 when
// the column is unlabelled.
int OwnerIndex(const BlockState& block, std::size_t n) {
  const char owner = block.column_map[n];
  return IsAlphanumeric(owner) ? block.LabelIndex(owner) : 0;
}

// The leftmost "1" over all labelled columns, as a 1-based position.
std::int64_t SmallestOnePosition(const BlockState& block) {
  std::int64_t smallest = kNoOnePosition;
  for (std::size_t n = 0; n < block.column_map.size(); ++n) {
    if (OwnerIndex(block, n) == 0) continue;
    const std::int64_t p = block.columns[n].FirstOnePosition();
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
      WriteZeroBitsLine(state, zero_bits.name, zero_bits.count);
    }
  }
}

}  // namespace

std::string ValueText(const PatternColumn& column, const Settings& settings,
                      std::int64_t smallest_one) {
  std::string text = column.NewestFirst();
  std::replace(text.begin(), text.end(), ' ', '_');
  if (settings.show_trailingzeroes == 0) {
    if (settings.show_underscores == 0) {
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
  // What goes wrong from here on concerns the output file.
  const Place source_place = state.place;
  state.place = Place{state.output_name};

  state.totals.skip_patterns += Length(block.label_set);
  if (block.diagnostic_flag && settings.show_warnings != 0) {
    state.output.WriteLine("");
  }
  block.diagnostic_flag = false;

  const std::int64_t smallest_one = SmallestOnePosition(block);
  std::vector<ZeroBits> zero_bits;
  for (std::size_t n = 0; n < block.column_map.size(); ++n) {
    const int index = OwnerIndex(block, n);
    if (index == 0) continue;
    std::string& name = block.pattern_names[index];
    const PatternColumn& column = block.columns[n];
    if (block.zero_bits_flag) {
      std::string zero_bits_name = settings.zerobits_prefix;
      Append(zero_bits_name, name);
      Append(zero_bits_name, settings.zerobits_suffix);
      zero_bits.push_back({std::move(zero_bits_name), column.zeros()});
    }
    WriteConstantLine(state, name, ValueText(column, settings, smallest_one));
    // A second column of the same label finds the name empty.
    name.clear();
  }
  if (block.zero_bits_flag) WriteZeroBitsLines(state, zero_bits);
  state.output.WriteLine("");

  block = BlockState{};
  state.place = source_place;
}

}  // namespace velmo
