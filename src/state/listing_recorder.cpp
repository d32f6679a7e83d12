#include "state/listing_recorder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/numbers.h"

namespace velmo {
namespace {
constexpr std::size_t kTabSize = 8;

// Neither a control byte nor DEL: shown as it is.
bool IsPlainByte(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7f;
}

// How many spaces the line begins with, eight at a time while it can.
std::size_t LeadingSpaces(std::string_view line) {
  std::size_t at = 0;
  for (std::uint64_t word; at + 8 <= line.size(); at += 8) {
    std::memcpy(&word, line.data() + at, 8);
    if (word != 0x2020202020202020u) break;
  }
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

// No byte of the eight in `word` is a control byte or DEL (bytes from 0x80
// on pass).
bool PlainWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const std::uint64_t low = (word - 0x20 * kOnes) & ~word & kHighs;
  const std::uint64_t del = word ^ (0x7f * kOnes);
  return (low | ((del - kOnes) & ~del & kHighs)) == 0;
}

std::uint64_t WordAt(std::string_view line, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, line.data() + at, 8);
  return word;
}

#if defined(__SSE2__)
// The bytes of the sixteen at `p` that are control bytes or DEL, as a bit
// mask, the first byte lowest.
unsigned OtherBytes(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i control =
      _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1f)), bytes);
  const __m128i del = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, del)));
}
#endif

// Where the run of plain bytes that begins at `at` ends, before `limit`:
// sixteen bytes at a time where the processor compares them so, else
// eight, while no byte among them can end it.
std::size_t PlainRunEnd(std::string_view line, std::size_t at,
                        std::size_t limit) {
#if defined(__SSE2__)
  for (; at + 16 <= limit; at += 16) {
    const unsigned other = OtherBytes(line.data() + at);
    if (other != 0)
      return at + static_cast<std::size_t>(std::countr_zero(other));
  }
  // Fewer than sixteen left: the sixteen that end at `limit`, where the
  // line holds them, those before `at` left out.
  if (at < limit && limit >= 16) {
    const std::size_t from = limit - 16;
    const unsigned other = OtherBytes(line.data() + from) >> (at - from);
    return other == 0 ? limit
                      : at + static_cast<std::size_t>(std::countr_zero(other));
  }
#endif
  for (; at + 8 <= limit; at += 8) {
    if (!PlainWord(WordAt(line, at))) break;
  }
  // Fewer than eight left: the word that ends at `limit`, where the line
  // holds one, vouches for them when it is plain as a whole.
  if (at < limit && at + 8 > limit && limit >= 8 &&
      PlainWord(WordAt(line, limit - 8))) {
    return limit;
  }
  while (at < limit && IsPlainByte(line[at])) ++at;
  return at;
}

// The grid's cell for a column's newest mark: "x" runs the long, "."
// skips it, a blank (or a placeholder) takes no part.
constexpr auto kCells = [] {
  std::array<char, 256> cells{};
  cells.fill(' ');
  cells['0'] = 'x';
  cells['1'] = '.';
  return cells;
}();

}  // namespace

ListingSink::ListingSink(std::unique_ptr<OutputFile> file)
    : file_(std::move(file)), text_(WriteBuffer::kWriteSize + 4096) {}

void ListingSink::Write() {
  // Taken out first, so that a write that fails is not tried again.
  const std::string_view bytes = text_.view();
  text_.CutTo(0);
  if (bytes.empty()) return;
  written_ = true;
  file_->Write(bytes);
}

void ListingSink::Commit() {
  std::unique_ptr<OutputFile> file = std::move(file_);
  const std::string_view rest = text_.view();
  text_.CutTo(0);
  file->Finish(rest, !written_);
}

std::size_t PutListingText(char* out, std::string_view line,
                           std::size_t columns, char*& end) {
  char* const start = out;
  // The indentation is dropped; tab stops stay where they were.
  std::size_t at = LeadingSpaces(line);
  std::size_t column = at;
  for (; at < line.size() && (line[at] == ' ' || line[at] == '\t'); ++at) {
    column += line[at] == ' ' ? 1 : kTabSize - column % kTabSize;
  }
  const std::size_t indent = column;
  // The common line: plain bytes up to its end or the width, in one copy.
  const std::size_t whole = std::min(line.size(), at + columns);
  std::size_t plain = PlainRunEnd(line, at, whole);
  if (plain == whole) {
    while (plain > at && line[plain - 1] == ' ') --plain;
    if (plain > at) std::memcpy(out, line.data() + at, plain - at);
    end = out + (plain - at);
    return indent;
  }
  // Each byte written takes a column; a tab passes the last by at most 7.
  const std::size_t last = column + columns;
  while (at < line.size() && column < last) {
    // A run of plain bytes in one copy.
    const std::size_t limit = std::min(line.size(), at + (last - column));
    const std::size_t run_end = PlainRunEnd(line, at, limit);
    if (run_end > at) std::memcpy(out, line.data() + at, run_end - at);
    out += run_end - at;
    column += run_end - at;
    at = run_end;
    if (at == line.size() || column >= last) break;
    if (line[at] == '\t') {
      const std::size_t spaces = kTabSize - column % kTabSize;
      std::memset(out, ' ', spaces);
      out += spaces;
      column += spaces;
    } else {
      *out++ = '?';
      ++column;
    }
    ++at;
  }
  if (static_cast<std::size_t>(out - start) > columns) out = start + columns;
  while (out > start && out[-1] == ' ') --out;
  end = out;
  return indent;
}

std::size_t AppendListingText(std::string& out, std::string_view line,
                              std::size_t columns) {
  const std::size_t start = out.size();
  out.resize(start + columns + 8);
  char* end;
  const std::size_t indent =
      PutListingText(out.data() + start, line, columns, end);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return indent;
}

std::string ListingText(std::string_view line, std::size_t columns) {
  std::string text;
  AppendListingText(text, line, columns);
  return text;
}

void ListingRecorder::RecordLine(const BlockState& block, std::int64_t line,
                                 std::string_view text, int longs,
                                 std::size_t width) {
  if (width > block.columns.size()) width = block.columns.size();
  if (seen_lengths_.size() < width) seen_lengths_.resize(width, 0);
  // Through pointers of their own, which the cells' bytes cannot alias.
  const AnnotationColumn* const columns = block.columns.data();
  std::int64_t* const seen = seen_lengths_.data();
  if (longs == 0) {
    for (std::size_t n = 0; n < width; ++n) {
      seen[n] = columns[n].marks.length();
    }
    return;
  }
  const std::size_t marks_start = marks_.size();
  char* const cells = marks_.Room(width);
  for (std::size_t n = 0; n < width; ++n) {
    const PatternColumn& column = columns[n].marks;
    const std::int64_t length = column.length();
    cells[n] = length > seen[n]
                   ? kCells[static_cast<unsigned char>(column.Newest())]
                   : ' ';
    seen[n] = length;
  }
  marks_.Keep(cells + width);
  const std::size_t text_start = texts_.size();
  char* text_end;
  const std::size_t indent = PutListingText(texts_.Room(kTextColumns + 8), text,
                                            kTextColumns, text_end);
  texts_.Keep(text_end);
  rows_.push_back({line, longs, indent, text_start, texts_.size() - text_start,
                   marks_start, width});
}

void ListingRecorder::RecordMessage(std::string_view file, std::int64_t line,
                                    MessageKind kind, std::string_view text,
                                    std::string_view item, bool of_block) {
  const std::size_t start = message_texts_.size();
  // With room for a line end after it.
  char* const first = message_texts_.Room(MessageRoom(file, text, item) + 1);
  char* const end = PutMessage(first, file, line, kind, text, item);
  if (of_block) {
    message_texts_.Keep(end);
    messages_.push_back({line, start, message_texts_.size() - start});
    return;
  }
  // Put together at the end of the store, and written from there.
  *end = '\n';
  sink_.Append(
      std::string_view(first, static_cast<std::size_t>(end + 1 - first)));
  sink_.Flush();
}

namespace {

// Emptied, and its room given back when a large block left much of it.
constexpr std::size_t kKeptBytes = 1 << 20;

template <typename Store>
void Release(Store& store) {
  if (store.capacity() * sizeof(store[0]) > kKeptBytes) {
    Store().swap(store);
  } else {
    store.clear();
  }
}

}  // namespace

void ListingRecorder::ClearBlock() {
  Release(rows_);
  Release(messages_);
  texts_.Release(kKeptBytes);
  marks_.Release(kKeptBytes);
  message_texts_.Release(kKeptBytes);
  Release(seen_lengths_);
}

}  // namespace velmo
