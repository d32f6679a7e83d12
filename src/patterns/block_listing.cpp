#include "patterns/block_listing.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "io/write_buffer.h"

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

// A message as standard error shows it, on a line of its own.
void WriteMessageLine(ListingRecorder& listing, const ListingMessage& message) {
  const std::string_view text = listing.Text(message);
  ListingSink& sink = listing.sink();
  char* const at = sink.Room(text.size() + 1);
  std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\n';
  sink.Keep(at + text.size() + 1);
  sink.Flush();
}

// One block's grid and messages, row by row.
class GridWriter {
 public:
  GridWriter(ListingRecorder& listing, Variants variants,
             std::int64_t last_line, GridRoom& room)
      : listing_(listing), variants_(variants), room_(room) {
    number_width_ =
        std::max<std::size_t>(4, DecimalDigits(static_cast<std::uint64_t>(
                                     std::max<std::int64_t>(last_line, 0))));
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
    DrawCells();
  }

  void WriteHeader() {
    std::string& out = room_.piece;
    out.clear();
    AppendRight(out, "line", number_width_);
    out.append("  "sv);
    for (const VariantResult& variant : variants_) {
      out.push_back(variant.label);
    }
    out.push_back('\n');
    listing_.sink().Append(out);
  }

  void WriteRows() {
    const std::vector<ListingRow>& rows = listing_.rows();
    const std::size_t width = variants_.size();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const ListingRow& row = rows[r];
      WriteMessagesBefore(row.line, false);
      const char* cells = room_.cells.data() + r * width;
      for (int k = 1; k < row.longs; ++k) WriteLong(row, cells, kPrefixRow);
      WriteLong(row, cells, listing_.Text(row));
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
    if (gap_drawn_) listing_.sink().Append(kGapLegend);
  }

 private:
  // Every row's cells, variant by variant: a row's own where its
  // annotation reaches the variant's column, a run of them at a time where
  // the variants' columns follow one another; then the gaps, where a row
  // falls short.
  void DrawCells() {
    const std::vector<ListingRow>& rows = listing_.rows();
    const std::size_t width = variants_.size();
    // The columns rise, so they follow one another when the last is as far
    // from the first as there are variants.
    const std::size_t first = variants_.front().column;
    const std::size_t reach = variants_.back().column + 1;
    const bool in_a_run = reach - first == width;
    room_.cells.resize(rows.size() * width);
    bool short_row = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      char* cell = room_.cells.data() + r * width;
      const std::string_view marks = listing_.Cells(rows[r]);
      if (in_a_run) {
        const std::size_t n =
            marks.size() > first ? std::min(marks.size() - first, width) : 0;
        // Byte by byte: a grid is a few columns wide.
        for (std::size_t v = 0; v < n; ++v) cell[v] = marks[first + v];
        for (std::size_t v = n; v < width; ++v) cell[v] = ' ';
      } else {
        for (std::size_t v = 0; v < width; ++v) {
          cell[v] = listing_.Cell(rows[r], variants_[v].column);
        }
      }
      short_row = short_row || marks.size() < reach;
    }
    if (short_row) DrawGaps();
  }

  // The cells whose row's annotation ends before the variant's column
  // after its first mark, while the next row that reaches the column marks
  // it: found from the last row back.
  void DrawGaps() {
    const std::vector<ListingRow>& rows = listing_.rows();
    const std::size_t width = variants_.size();
    std::string& marked_next = room_.flags;
    marked_next.assign(width, 0);
    for (std::size_t r = rows.size(); r-- > 0;) {
      char* cell = room_.cells.data() + r * width;
      for (std::size_t v = 0; v < width; ++v) {
        if (variants_[v].column < rows[r].marks_length) {
          marked_next[v] = cell[v] != ' ';
        } else if (marked_next[v] != 0) {
          cell[v] = kGap;
        }
      }
    }
    // Before its first mark a variant has placeholders, no gap.
    std::string& begun = room_.flags;
    begun.assign(width, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      char* cell = room_.cells.data() + r * width;
      for (std::size_t v = 0; v < width; ++v) {
        if (cell[v] == kGap) {
          if (begun[v] == 0) {
            cell[v] = ' ';
          } else {
            gap_drawn_ = true;
          }
        } else if (cell[v] != ' ') {
          begun[v] = 1;
        }
      }
    }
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
    WriteMessageLine(listing_, message);
  }

  void WriteLong(const ListingRow& row, const char* cells,
                 std::string_view text) {
    // Indented as far as the block's least indented line.
    const std::size_t indent = std::min(row.indent - indent_, text_width_);
    text = text.substr(0, text_width_ - indent);
    if (listing_.colour()) {
      WriteColouredRow(row, cells, indent, text);
    } else {
      WritePlainRow(row, cells, indent, text);
    }
    listing_.sink().Flush();
  }

  // The row laid out in place: its length is known, so one piece of room.
  void WritePlainRow(const ListingRow& row, const char* cells,
                     std::size_t indent, std::string_view text) {
    const std::size_t width = variants_.size();
    const std::size_t digits =
        DecimalDigits(static_cast<std::uint64_t>(row.line));
    const std::size_t number = std::max(number_width_, digits);
    const std::size_t length =
        number + 2 + width + (text.empty() ? 0 : 2 + indent + text.size());
    ListingSink& sink = listing_.sink();
    char* at = sink.Room(length + 1);
    std::memset(at, ' ', number - digits);
    at = PutCount(at + number - digits, row.line);
    *at++ = ' ';
    *at++ = ' ';
    std::memcpy(at, cells, width);
    at += width;
    if (!text.empty()) {
      std::memset(at, ' ', 2 + indent);
      at += 2 + indent;
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    }
    // A row ends at its last byte that is no blank; its number is none.
    while (at[-1] == ' ') --at;
    *at++ = '\n';
    sink.Keep(at);
  }

  void WriteColouredRow(const ListingRow& row, const char* cells,
                        std::size_t indent, std::string_view text) {
    std::string& out = room_.piece;
    out.clear();
    CountBuffer digits;
    AppendRight(out, CountText(row.line, digits), number_width_);
    out.append("  "sv);
    for (std::size_t v = 0; v < variants_.size(); ++v) {
      if (cells[v] == 'x') {
        out.append(kExecuted);
      } else if (cells[v] == '.') {
        out.append(kSkipped);
      } else {
        out.push_back(cells[v]);
      }
    }
    if (!text.empty()) out.append(2 + indent, ' ').append(text);
    EndLine(out, 0);
    listing_.sink().Append(out);
  }

  ListingRecorder& listing_;
  Variants variants_;
  GridRoom& room_;
  std::size_t number_width_;
  std::size_t text_width_;
  std::size_t indent_;  // the least of the rows
  std::size_t next_message_ = 0;
  bool gap_drawn_ = false;
};

// The row of a variant's first long, or null when it marked none. The rows
// stand in line order.
const ListingRow* EntryRow(const ListingRecorder& listing,
                           const VariantResult& variant) {
  if (variant.entry_line == 0) return nullptr;
  const std::vector<ListingRow>& rows = listing.rows();
  const auto row = std::lower_bound(
      rows.begin(), rows.end(), variant.entry_line,
      [](const ListingRow& r, std::int64_t line) { return r.line < line; });
  return row != rows.end() && row->line == variant.entry_line ? &*row : nullptr;
}

// The room of a variant line besides its names, value texts and label: its
// words and eight numbers.
constexpr std::size_t kVariantLineRoom = 128 + 8 * PlacedText::kNumberRoom;

// The room of a hexadecimal value of `digits`: "$" and a digit for each
// four of them, or part of four.
std::size_t HexRoom(std::string_view digits) { return digits.size() / 4 + 2; }

// Where the EXECF or SKIPF that uses the pattern must stand or jump;
// `label` is the label of the entry row's line, if any.
void PutEntry(PlacedText& out, const ListingRow* row, BlockMode mode,
              const VariantResult& variant, std::string_view label) {
  if (row == nullptr) {
    out.Put("no long marked"sv);
    return;
  }
  if (mode == BlockMode::kSkipf) {
    out.Put("SKIPF directly before line "sv).PutNumber(row->line);
    return;
  }
  out.Put("EXECF jumps to line "sv).PutNumber(row->line);
  out.Put(": ##("sv).Put(variant.constant_name).Put(" << 10) | "sv);
  if (!label.empty()) {
    out.Put(label);
  } else {
    out.Put("label_of_line_"sv).PutNumber(row->line);
  }
}

void PutBits(PlacedText& out, std::int64_t reach, std::int64_t digits) {
  // A variant without marks, whose highest bit would be -1, shows 0.
  out.Put("highest bit "sv).PutNumber(std::max<std::int64_t>(digits - 1, 0));
  if (digits <= reach) {
    out.Put(", "sv).PutNumber(reach - digits).Put(" of "sv);
  } else {
    out.Put(", "sv).PutNumber(digits - reach).Put(" beyond the "sv);
  }
  out.PutNumber(reach).Put(digits <= reach ? " free"sv : " bits"sv);
}

void WriteVariantLine(ListingRecorder& listing, const Settings& settings,
                      const BlockResult& result, const VariantResult& variant) {
  const ListingRow* row = EntryRow(listing, variant);
  const std::string_view label =
      row != nullptr && row->indent == 0 && result.mode == BlockMode::kExecf
          ? LineLabel(listing.Text(*row))
          : std::string_view();
  const std::size_t most = kVariantLineRoom + 2 * variant.constant_name.size() +
                           settings.value_prefix.size() + variant.value.size() +
                           settings.value_suffix.size() +
                           HexRoom(variant.value) + label.size() +
                           variant.zero_bits_name.size();
  ListingSink& sink = listing.sink();
  PlacedText out(sink.Room(most), most);
  out.Put(variant.label).Put("  "sv).Put(variant.constant_name).Put(" = "sv);
  out.Put(settings.value_prefix).Put(variant.value).Put(settings.value_suffix);
  // Every value text of the column is the same number.
  out.Put(" = "sv);
  out.MovedTo(PutHexValue(out.at(), variant.value));
  out.Put("; runs "sv).PutNumber(variant.runs);
  out.Put(", skips "sv).PutNumber(variant.skips).Put("; "sv);
  PutEntry(out, row, result.mode, variant, label);
  out.Put("; "sv);
  PutBits(out, result.Reach(), variant.digits);
  if (result.zero_bits) {
    out.Put("; "sv).Put(variant.zero_bits_name).Put(" = "sv);
    out.PutNumber(variant.runs);
  }
  out.Put('\n');
  sink.Keep(out.at());
  sink.Flush();
}

void WriteAllMessages(ListingRecorder& listing) {
  for (const ListingMessage& message : listing.messages()) {
    WriteMessageLine(listing, message);
  }
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The number when it fits 64 bits, as patterns do; eight digits at a time
// where eight in a row are "0" or "1".
bool SmallValue(std::string_view digits, std::uint64_t& value) {
  value = 0;
  int bits = 0;
  const auto take = [&](char c) {
    if (c != '0' && c != '1') return true;
    if (++bits > 64) return false;
    value = value * 2 + static_cast<std::uint64_t>(c - '0');
    return true;
  };
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    for (; at + 8 <= digits.size(); at += 8) {
      std::uint64_t word;
      std::memcpy(&word, digits.data() + at, 8);
      if ((word & ~kOnes) == 0x30 * kOnes && bits <= 56) {
        // The low bit of each byte, the first byte's highest.
        value = value << 8 | (((word & kOnes) * 0x8040201008040201u) >> 56);
        bits += 8;
        continue;
      }
      for (std::size_t k = at; k < at + 8; ++k) {
        if (!take(digits[k])) return false;
      }
    }
  }
  for (; at < digits.size(); ++at) {
    if (!take(digits[at])) return false;
  }
  return true;
}

}  // namespace

char* PutHexValue(char* out, std::string_view digits) {
  *out++ = '$';
  std::uint64_t value;
  if (SmallValue(digits, value)) {
    char* const end = out + (value == 0 ? 1 : (std::bit_width(value) + 3) / 4);
    char* at = end;
    do {
      *--at = kHexDigits[value % 16];
      value /= 16;
    } while (value != 0);
    return end;
  }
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
    if (!leading) *out++ = kHexDigits[digit];
    digit = 0;
    taken = 0;
    group = 4;
  }
  if (leading) *out++ = '0';
  return out;
}

void AppendHexValue(std::string& out, std::string_view digits) {
  PlacedText hex(out, HexRoom(digits));
  hex.MovedTo(PutHexValue(hex.at(), digits));
  hex.Finish();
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

void ListBlock(RunState& state, ListingRecorder& listing, GridRoom& room,
               const BlockResult& result) {
  const Variants variants = result.variants();
  ListingSink& sink = listing.sink();
  std::string& out = room.piece;
  out.clear();
  AppendHeading(out, state, result.first_line, result.closing_line,
                result.mode);
  if (variants.empty()) {
    out.append(": no column has a label, so it writes no constant\n"sv);
    sink.Append(out);
    WriteAllMessages(listing);
    sink.Append("\n"sv);
    listing.ClearBlock();
    return;
  }
  out.append(", "sv);
  AppendCount(out, result.long_count);
  out.append(" of "sv);
  AppendCount(out, result.Reach());
  out.append(" longs\n\n"sv);
  sink.Append(out);

  GridWriter grid(listing, variants, result.closing_line, room);
  grid.WriteHeader();
  grid.WriteRows();
  grid.WriteRemainingMessages();
  sink.Append("\n"sv);
  for (const VariantResult& variant : variants) {
    WriteVariantLine(listing, state.settings, result, variant);
  }
  sink.Append("\n"sv);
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
  ListBlock(state, recorder_, grid_room_, result);
}

void BlockListing::Finish(RunState& state, std::int64_t last_line,
                          const std::vector<std::string>& statistics) {
  ListingSink& sink = recorder_.sink();
  const BlockState& block = state.block;
  if (!block.label_set.empty()) {
    std::string& out = grid_room_.piece;
    out.clear();
    AppendHeading(out, state, block.FirstLine(), last_line, block.mode);
    out.append(
        ": still open at the end of the source, so it writes no "
        "constant\n");
    sink.Append(out);
    WriteAllMessages(recorder_);
    sink.Append("\n"sv);
  }
  for (const std::string& line : statistics) {
    sink.Append(line);
    sink.Append("\n"sv);
  }
  recorder_.ClearBlock();
}

void BlockListing::Commit() { recorder_.sink().Commit(); }

}  // namespace velmo
