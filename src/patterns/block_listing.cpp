#include "patterns/block_listing.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"

namespace velmo {
namespace {

using std::string_view_literals::operator""sv;

// The row of a long that "##" puts before its instruction.
constexpr std::string_view kPrefixRow = "(## prefix long)";
constexpr std::string_view kExecuted = "\x1b[32mx\x1b[0m";
constexpr std::string_view kSkipped = "\x1b[2m.\x1b[0m";
// A long that a variant's annotation ends before while marks follow: the
// pattern has no bit for it.
constexpr char kGap = '!';
constexpr std::string_view kGapLegend =
    "! no mark: the annotation ends before this column, but marks follow, so "
    "the pattern takes no bit for this long and every later bit moves\n";

using Variants = std::span<const VariantResult>;

// A count in decimal; counts here are line numbers and bits, and a
// variant without marks, whose highest bit would be -1, shows 0.
void AppendCount(std::string& out, std::int64_t n) {
  CountBuffer buffer;
  out.append(CountText(n < 0 ? 0 : n, buffer));
}

void AppendRight(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

void EndLine(std::string& out, std::size_t start) {
  while (out.size() > start && out.back() == ' ') out.pop_back();
  out.push_back('\n');
}

std::string_view ModeName(BlockMode mode) {
  return mode == BlockMode::kSkipf ? "SKIPF" : "EXECF";
}

// "DEMO.SPIN2 lines 9 to 19: SKIPF block"
void AppendHeading(std::string& out, const RunState& state,
                   std::int64_t first_line, std::int64_t last_line,
                   BlockMode mode) {
  out.append(state.input_name).append(" lines "sv);
  AppendCount(out, first_line);
  out.append(" to "sv);
  AppendCount(out, last_line);
  out.append(": "sv).append(ModeName(mode)).append(" block"sv);
}

// One block's grid and messages, row by row.
class GridWriter {
 public:
  GridWriter(ListingRecorder& listing, Variants variants,
             std::int64_t last_line)
      : listing_(listing), variants_(variants) {
    CountBuffer buffer;
    number_width_ =
        std::max<std::size_t>(4, CountText(last_line, buffer).size());
    const std::size_t used = number_width_ + 2 + variants.size() + 2;
    text_width_ = used < ListingRecorder::kTextColumns
                      ? ListingRecorder::kTextColumns - used
                      : 0;
    indent_ = std::numeric_limits<std::size_t>::max();
    for (const ListingRow& row : listing.rows()) {
      indent_ = std::min(indent_, row.indent);
    }
    // By line, in the order reported within one line.
    const auto by_line = [](const ListingMessage& a, const ListingMessage& b) {
      return a.line < b.line;
    };
    std::vector<ListingMessage>& messages = listing.messages();
    if (!std::is_sorted(messages.begin(), messages.end(), by_line)) {
      std::stable_sort(messages.begin(), messages.end(), by_line);
    }
    FindGaps();
  }

  void WriteHeader() {
    std::string& out = listing_.sink().text();
    AppendRight(out, "line", number_width_);
    out.append("  "sv);
    for (const VariantResult& variant : variants_) {
      out.push_back(variant.label);
    }
    out.push_back('\n');
  }

  void WriteRows() {
    const std::vector<ListingRow>& rows = listing_.rows();
    for (row_ = 0; row_ < rows.size(); ++row_) {
      const ListingRow& row = rows[row_];
      WriteMessagesBefore(row.line, false);
      CountBuffer digits;
      const std::string_view number = CountText(row.line, digits);
      for (int k = 1; k < row.longs; ++k) WriteLong(row, number, kPrefixRow);
      WriteLong(row, number, listing_.Text(row));
      WriteMessagesBefore(row.line, true);
    }
  }

  // The messages left: those of the closing line and the block end; and
  // what the gap sign means, where one was drawn.
  void WriteRemainingMessages() {
    const std::vector<ListingMessage>& messages = listing_.messages();
    for (; next_message_ < messages.size(); ++next_message_) {
      WriteMessage(messages[next_message_]);
    }
    if (gap_drawn_) listing_.sink().text().append(kGapLegend);
  }

 private:
  // The cells whose row's annotation ends before the variant's column
  // after its first mark, while the next row that reaches the column marks
  // it: found from the last row back.
  void FindGaps() {
    const std::vector<ListingRow>& rows = listing_.rows();
    const std::size_t width = variants_.size();
    gaps_.assign(rows.size() * width, false);
    std::vector<bool> marked_next(width, false);
    for (std::size_t r = rows.size(); r-- > 0;) {
      for (std::size_t v = 0; v < width; ++v) {
        const std::size_t column = variants_[v].column;
        if (column < rows[r].marks_length) {
          const char m = listing_.Mark(rows[r], column);
          marked_next[v] = m == '0' || m == '1';
        } else {
          gaps_[r * width + v] = marked_next[v];
        }
      }
    }
    // Before its first mark a variant has placeholders, no gap.
    std::vector<bool> begun(width, false);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t v = 0; v < width; ++v) {
        const char m = listing_.Mark(rows[r], variants_[v].column);
        if (!begun[v]) gaps_[r * width + v] = false;
        begun[v] = begun[v] || m == '0' || m == '1';
      }
    }
  }

  // The mark of variant `v` in the row being written, a gap as kGap.
  char CellMark(const ListingRow& row, std::size_t v) {
    if (gaps_[row_ * variants_.size() + v]) {
      gap_drawn_ = true;
      return kGap;
    }
    return listing_.Mark(row, variants_[v].column);
  }

  // The messages of lines before `line`, or up to it with `including`.
  void WriteMessagesBefore(std::int64_t line, bool including) {
    const std::vector<ListingMessage>& messages = listing_.messages();
    while (next_message_ < messages.size() &&
           (messages[next_message_].line < line ||
            (including && messages[next_message_].line == line))) {
      WriteMessage(messages[next_message_++]);
    }
  }

  void WriteMessage(const ListingMessage& message) {
    std::string& out = listing_.sink().text();
    out.append(listing_.Text(message)).push_back('\n');
    listing_.sink().Flush();
  }

  void WriteLong(const ListingRow& row, std::string_view number,
                 std::string_view text) {
    // Indented as far as the block's least indented line.
    const std::size_t indent = std::min(row.indent - indent_, text_width_);
    text = text.substr(0, text_width_ - indent);
    WriteRow(row, number, indent, text);
    listing_.sink().Flush();
  }

  void WriteRow(const ListingRow& row, std::string_view number,
                std::size_t indent, std::string_view text) {
    if (listing_.colour()) {
      WriteColouredRow(row, number, indent, text);
    } else {
      WritePlainRow(row, number, indent, text);
    }
  }

  // The row laid out in place: its length is known, so one resize. Kept
  // for its gain on listings of wide blocks (bench/results.md).
  void WritePlainRow(const ListingRow& row, std::string_view number,
                     std::size_t indent, std::string_view text) {
    std::string& out = listing_.sink().text();
    const std::size_t start = out.size();
    const std::size_t width = std::max(number_width_, number.size());
    const std::size_t marks = start + width + 2;
    const std::size_t text_start = marks + variants_.size() + 2 + indent;
    out.resize(
        text.empty() ? marks + variants_.size() : text_start + text.size(),
        ' ');
    number.copy(out.data() + start + width - number.size(), number.size());
    char* mark = out.data() + marks;
    for (std::size_t v = 0; v < variants_.size(); ++v) {
      const char m = CellMark(row, v);
      *mark++ = m == '0' ? 'x' : m == '1' ? '.' : m == kGap ? kGap : ' ';
    }
    text.copy(out.data() + text_start, text.size());
    EndLine(out, start);
  }

  void WriteColouredRow(const ListingRow& row, std::string_view number,
                        std::size_t indent, std::string_view text) {
    std::string& out = listing_.sink().text();
    const std::size_t start = out.size();
    AppendRight(out, number, number_width_);
    out.append("  "sv);
    for (std::size_t v = 0; v < variants_.size(); ++v) {
      const char mark = CellMark(row, v);
      if (mark == '0') {
        out.append(kExecuted);
      } else if (mark == '1') {
        out.append(kSkipped);
      } else {
        out.push_back(mark == kGap ? kGap : ' ');
      }
    }
    if (!text.empty()) out.append(2 + indent, ' ').append(text);
    EndLine(out, start);
  }

  ListingRecorder& listing_;
  Variants variants_;
  std::size_t number_width_;
  std::size_t text_width_;
  std::size_t indent_;  // the least of the rows
  std::size_t next_message_ = 0;
  std::vector<bool> gaps_;  // by row, then variant
  std::size_t row_ = 0;     // the index of the row being written
  bool gap_drawn_ = false;
};

// The row of a variant's first long, or null when it marked none.
const ListingRow* EntryRow(const ListingRecorder& listing,
                           const VariantResult& variant) {
  if (variant.entry_line == 0) return nullptr;
  for (const ListingRow& row : listing.rows()) {
    if (row.line == variant.entry_line) return &row;
  }
  return nullptr;
}

// Where the EXECF or SKIPF that uses the pattern must stand or jump.
void AppendEntry(std::string& out, const ListingRecorder& listing,
                 BlockMode mode, const VariantResult& variant) {
  const ListingRow* row = EntryRow(listing, variant);
  if (row == nullptr) {
    out.append("no long marked"sv);
    return;
  }
  if (mode == BlockMode::kSkipf) {
    out.append("SKIPF directly before line "sv);
    AppendCount(out, row->line);
    return;
  }
  out.append("EXECF jumps to line "sv);
  AppendCount(out, row->line);
  out.append(": ##("sv).append(variant.constant_name).append(" << 10) | "sv);
  const std::string_view label =
      row->indent == 0 ? LineLabel(listing.Text(*row)) : std::string_view();
  if (!label.empty()) {
    out.append(label);
  } else {
    out.append("label_of_line_"sv);
    AppendCount(out, row->line);
  }
}

void AppendBits(std::string& out, std::int64_t reach, std::int64_t digits) {
  out.append("highest bit "sv);
  AppendCount(out, digits - 1);
  if (digits <= reach) {
    out.append(", "sv);
    AppendCount(out, reach - digits);
    out.append(" of "sv);
  } else {
    out.append(", "sv);
    AppendCount(out, digits - reach);
    out.append(" beyond the "sv);
  }
  AppendCount(out, reach);
  out.append(digits <= reach ? " free" : " bits");
}

void WriteVariantLine(ListingRecorder& listing, const Settings& settings,
                      const BlockResult& result, const VariantResult& variant) {
  std::string& out = listing.sink().text();
  out.push_back(variant.label);
  out.append("  "sv).append(variant.constant_name).append(" = "sv);
  out.append(settings.value_prefix).append(variant.value);
  out.append(settings.value_suffix);
  // Every value text of the column is the same number.
  out.append(" = "sv);
  AppendHexValue(out, variant.value);
  out.append("; runs "sv);
  AppendCount(out, variant.runs);
  out.append(", skips "sv);
  AppendCount(out, variant.skips);
  out.append("; "sv);
  AppendEntry(out, listing, result.mode, variant);
  out.append("; "sv);
  AppendBits(out, result.Reach(), variant.digits);
  if (result.zero_bits) {
    out.append("; "sv).append(variant.zero_bits_name).append(" = "sv);
    AppendCount(out, variant.runs);
  }
  out.push_back('\n');
  listing.sink().Flush();
}

void WriteAllMessages(ListingRecorder& listing) {
  std::string& out = listing.sink().text();
  for (const ListingMessage& message : listing.messages()) {
    out.append(listing.Text(message)).push_back('\n');
    listing.sink().Flush();
  }
}

// The number when it fits 64 bits, as patterns do.
bool AppendSmallHexValue(std::string& out, std::string_view digits) {
  std::uint64_t value = 0;
  int bits = 0;
  for (const char c : digits) {
    if (c != '0' && c != '1') continue;
    if (++bits > 64) return false;
    value = value * 2 + static_cast<std::uint64_t>(c - '0');
  }
  char hex[16];
  char* first = hex + sizeof hex;
  do {
    *--first = "0123456789ABCDEF"[value % 16];
    value /= 16;
  } while (value != 0);
  out.push_back('$');
  out.append(first, static_cast<std::size_t>(hex + sizeof hex - first));
  return true;
}

}  // namespace

void AppendHexValue(std::string& out, std::string_view digits) {
  if (AppendSmallHexValue(out, digits)) return;
  out.push_back('$');
  std::size_t bits = 0;
  for (const char c : digits) bits += c == '0' || c == '1';
  // The first hexadecimal digit takes what is left over from fours.
  std::size_t group = bits % 4 == 0 ? 4 : bits % 4;
  bool leading = true;
  unsigned digit = 0;
  std::size_t taken = 0;
  for (const char c : digits) {
    if (c != '0' && c != '1') continue;
    digit = digit * 2 + static_cast<unsigned>(c - '0');
    if (++taken < group) continue;
    leading = leading && digit == 0;
    if (!leading) out.push_back("0123456789ABCDEF"[digit]);
    digit = 0;
    taken = 0;
    group = 4;
  }
  if (leading) out.push_back('0');
}

std::string_view LineLabel(std::string_view text) {
  if (text.empty()) return {};
  const char first = text.front();
  if (!IsAsciiLetter(first) && first != '_' && first != '.') return {};
  std::size_t end = 1;
  while (end < text.size() &&
         (IsAlphanumeric(text[end]) || text[end] == '_' || text[end] == '.')) {
    ++end;
  }
  return text.substr(0, end);
}

namespace {

void ListBlock(RunState& state, ListingRecorder& listing,
               const BlockResult& result) {
  const Variants variants = result.variants();
  std::string& out = listing.sink().text();
  AppendHeading(out, state, result.first_line, result.closing_line,
                result.mode);
  if (variants.empty()) {
    out.append(": no column has a label, so it writes no constant\n"sv);
    WriteAllMessages(listing);
    out.push_back('\n');
    listing.ClearBlock();
    return;
  }
  out.append(", "sv);
  AppendCount(out, result.long_count);
  out.append(" of "sv);
  AppendCount(out, result.Reach());
  out.append(" longs\n\n"sv);

  GridWriter grid(listing, variants, result.closing_line);
  grid.WriteHeader();
  grid.WriteRows();
  grid.WriteRemainingMessages();
  out.push_back('\n');
  for (const VariantResult& variant : variants) {
    WriteVariantLine(listing, state.settings, result, variant);
  }
  out.push_back('\n');
  listing.ClearBlock();
}

}  // namespace

BlockListing::BlockListing(std::unique_ptr<OutputFile> file, bool colour)
    : recorder_(ListingSink(std::move(file)), colour) {}

void BlockListing::InstructionLine(RunState& state,
                                   const InstructionLineEvent& line) {
  if (line.annotation.empty()) return;
  recorder_.RecordLine(state.block, state.place.line, line.text, line.longs,
                       line.annotation.size());
}

void BlockListing::Message(RunState& state, const MessageEvent& message) {
  recorder_.RecordMessage(message.file, message.line, message.kind,
                          message.text, message.item,
                          !state.block.label_set.empty());
}

void BlockListing::BlockClosed(RunState& state, const BlockResult& result) {
  ListBlock(state, recorder_, result);
}

void BlockListing::Finish(RunState& state, std::int64_t last_line,
                          const std::vector<std::string>& statistics) {
  std::string& out = recorder_.sink().text();
  const BlockState& block = state.block;
  if (!block.label_set.empty()) {
    AppendHeading(out, state, block.FirstLine(), last_line, block.mode);
    out.append(
        ": still open at the end of the source, so it writes no "
        "constant\n");
    WriteAllMessages(recorder_);
    out.push_back('\n');
  }
  for (const std::string& line : statistics) {
    out.append(line).push_back('\n');
  }
  recorder_.ClearBlock();
}

void BlockListing::Commit() { recorder_.sink().Commit(); }

}  // namespace velmo
