#include "patterns/close_block.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "patterns/block_listing.h"
#include "patterns/layout.h"
#include "patterns/spin2_names.h"
#include "state/diagnostics.h"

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

struct ZeroBits {
  std::string name;
  std::int64_t count;
  std::uint64_t hash;  // of the name, for the name check
};

// The hashes of the names that the block's labels give their first
// columns: the constant's and the zero-bits constant's. Taken all at once
// at the start of the block end, and their slots of the name table asked
// for, so that the lookups that follow find them at hand.
// Only the entries of the block's labels are set.
struct NameHashes {
  std::array<std::uint64_t, kMaxLabels + 1> constant;
  std::array<std::uint64_t, kMaxLabels + 1> zero_bits;
};

void HashNames(const RunState& state, NameHashes& hashes) {
  const BlockState& block = state.block;
  const Settings& settings = state.settings;
  const ConstantNames& names = state.constant_names;
  for (std::size_t index = 1; index <= block.label_set.size(); ++index) {
    const std::string& name = block.pattern_names[index];
    hashes.constant[index] =
        ConstantNames::Hash({settings.name_prefix, name, settings.name_suffix});
    names.Prefetch(hashes.constant[index]);
    if (block.zero_bits_flag) {
      hashes.zero_bits[index] = ConstantNames::Hash(
          {settings.zerobits_prefix, name, settings.zerobits_suffix});
      names.Prefetch(hashes.zero_bits[index]);
    }
  }
}

void WriteZeroBitsLines(RunState& state, const std::vector<ZeroBits>& lines) {
  state.output.WriteLine("");
  for (const ZeroBits& zero_bits : lines) {
    if (!zero_bits.name.empty()) {
      WriteZeroBitsLine(state.output, state.settings, zero_bits.name,
                        zero_bits.count);
    }
  }
}

// Labels that own no column get no constant: a program that uses the name
// finds no symbol.
void NoteLabelsWithoutColumns(RunState& state) {
  const BlockState& block = state.block;
  std::array<bool, kMaxLabels + 1> owns{};
  for (const AnnotationColumn& column : block.columns) {
    owns[block.LabelIndex(column.owner)] = true;
  }
  const std::string& marker_read = state.notes.block.marker_read_labels;
  for (std::size_t index = 1; index <= block.label_set.size(); ++index) {
    // A label read from a comment has its own note.
    if (owns[index] ||
        marker_read.find(block.label_set[index - 1]) != std::string::npos) {
      continue;
    }
    std::string text = "label ";
    text.push_back(block.label_set[index - 1]);
    text.append(" (").append(block.pattern_names[index]);
    text.append(") owns no column: no constant is written for it");
    ReportNote(state, block.label_lines[index], text);
  }
}

// A constant that a Spin2 compiler would refuse: not a name, or the name of
// one written before; or one it takes in place of its own symbol.
void NoteConstantName(RunState& state, std::string_view name,
                      std::uint64_t hash, std::int64_t closing_line) {
  const std::string_view fault = Spin2NameFault(name);
  if (!fault.empty()) {
    std::string text = "constant ";
    text.append(name).append(" is not a Spin2 name: ").append(fault);
    ReportNote(state, closing_line, text);
  }
  if (IsSpin2BuiltInSymbol(name)) {
    std::string text = "constant ";
    text.append(name).append(
        " replaces Spin2's own symbol of that name: a compiler takes it "
        "without a word, and the code that uses the symbol gets the "
        "pattern; rename the variant");
    ReportNote(state, closing_line, text);
  }
  if (const EarlierName* earlier =
          state.constant_names.Add(name, hash, closing_line)) {
    CountBuffer line;
    std::string text = "constant ";
    text.append(name).append(" is the same Spin2 name as ");
    text.append(earlier->name).append(", written at line ");
    text.append(CountText(earlier->line, line));
    if (earlier->name != name) text.append(" (Spin2 names ignore case)");
    ReportNote(state, closing_line, text);
  }
}

// An EXECF pattern's bit 0 stands for the first long after the jump: for
// a column whose first mark comes later, the jump must go to that line.
void NoteExecfEntry(RunState& state, std::size_t n, std::string_view name) {
  const std::vector<std::int64_t>& lines = state.notes.block.column_start_lines;
  if (n >= lines.size() || lines[n] == 0) return;
  CountBuffer buffer;
  const std::string_view line = CountText(lines[n], buffer);
  std::string text(name);
  text.append(" starts at line ").append(line);
  text.append(": EXECF must jump to this line (##(").append(name);
  text.append(" << 10) | label_of_line_").append(line).append(")");
  ReportNote(state, lines[n], text);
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

void CloseBlock(RunState& state) {
  BlockState& block = state.block;
  const Settings& settings = state.settings;
  const std::int64_t closing_line = state.place.line;
  if (settings.show_notes) NoteLabelsWithoutColumns(state);
  // What goes wrong here concerns the output file.
  const ScopedPlace writing(state.place, Place{state.output_name});

  state.totals.skip_patterns += Length(block.label_set);
  if (block.diagnostic_flag && settings.show_warnings) {
    state.output.WriteLine("");
  }

  NameHashes hashes;
  if (settings.show_notes) HashNames(state, hashes);
  const std::int64_t smallest_one = SmallestOnePosition(block);
  std::vector<ZeroBits> zero_bits;
  if (block.zero_bits_flag) zero_bits.reserve(block.columns.size());
  std::string value;  // room used again by every constant
  std::string full_name;
  std::bitset<kMaxLabels + 1> named;
  for (std::size_t n = 0; n < block.columns.size(); ++n) {
    const AnnotationColumn& annotation_column = block.columns[n];
    const std::size_t index = block.LabelIndex(annotation_column.owner);
    if (index == 0) continue;
    // The label's first column has its hashes; a later one finds the name
    // empty and hashes what is left of it.
    const bool first_column = !named[index];
    const std::string_view name =
        first_column ? std::string_view(block.pattern_names[index])
                     : std::string_view();
    named[index] = true;
    const PatternColumn& column = annotation_column.marks;
    if (block.zero_bits_flag) {
      std::string zero_bits_name = settings.zerobits_prefix;
      Append(zero_bits_name, name);
      Append(zero_bits_name, settings.zerobits_suffix);
      // The hash serves the notes alone.
      std::uint64_t hash = 0;
      if (settings.show_notes) {
        hash = first_column ? hashes.zero_bits[index]
                            : ConstantNames::Hash({zero_bits_name});
      }
      zero_bits.push_back({std::move(zero_bits_name), column.zeros(), hash});
    }
    ValueTextTo(value, column, settings, smallest_one);
    WriteConstantLine(state.output, settings, name, value);
    if (settings.show_notes) {
      full_name.assign(settings.name_prefix)
          .append(name)
          .append(settings.name_suffix);
      const std::uint64_t hash = first_column
                                     ? hashes.constant[index]
                                     : ConstantNames::Hash({full_name});
      NoteConstantName(state, full_name, hash, closing_line);
      if (block.mode == BlockMode::kExecf && !name.empty()) {
        NoteExecfEntry(state, n, full_name);
      }
    }
  }
  if (block.zero_bits_flag) {
    WriteZeroBitsLines(state, zero_bits);
    if (settings.show_notes) {
      for (const ZeroBits& line : zero_bits) {
        if (!line.name.empty())
          NoteConstantName(state, line.name, line.hash, closing_line);
      }
    }
  }
  state.output.WriteLine("");

  if (state.listing != nullptr) ListBlock(state, smallest_one, closing_line);
  if (state.counted != nullptr) state.counted->CloseBlock(block, settings);
  block = BlockState{};
  state.notes.block = BlockNotes{};
}

}  // namespace velmo
