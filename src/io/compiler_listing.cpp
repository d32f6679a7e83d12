#include "io/compiler_listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "base/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmo {
namespace {

// The columns of a row: "00000 000 00 00 00 00 | text".
constexpr std::size_t kAddressEnd = 5;
constexpr std::size_t kBar = 22;
constexpr std::size_t kTextStart = 24;
// An instruction takes at most two prefix longs (AUGS and AUGD).
constexpr std::int64_t kMostPrefixes = 2;

constexpr std::array<signed char, 256> kHexDigits = [] {
  std::array<signed char, 256> digits{};
  digits.fill(-1);
  for (int c = 0; c < 10; ++c)
    digits[static_cast<std::size_t>('0' + c)] = static_cast<signed char>(c);
  for (int c = 0; c < 6; ++c) {
    digits[static_cast<std::size_t>('a' + c)] =
        static_cast<signed char>(10 + c);
    digits[static_cast<std::size_t>('A' + c)] =
        static_cast<signed char>(10 + c);
  }
  return digits;
}();

// Addresses have five hex digits, and no count of a listing's bytes
// passes them.
std::int32_t Narrow(std::int64_t n) { return static_cast<std::int32_t>(n); }

int HexDigit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> name{};
  for (int c = 0; c < 256; ++c) {
    name[static_cast<std::size_t>(c)] =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
        (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == ':';
  }
  return name;
}();

bool IsNameByte(char c) { return kNameBytes[static_cast<unsigned char>(c)]; }

// What one row holds.
struct Row {
  enum class Kind { kForeign, kEmpty, kElision, kBytes, kText };
  Kind kind = Kind::kForeign;
  std::int64_t address = 0;
  std::int64_t bytes = 0;
  std::string_view text;
};

// Whether columns 5 to 21 of a row (`columns`, at least kBar bytes) hold
// a cog address and bytes: hex digits or blanks in their columns, blanks
// between them, each byte's two digits whole; and how many bytes.
// A listing has a row for every line and long: sixteen columns at a time
// where the processor has the instructions, else without a branch each.
bool ColumnsFit(const char* columns, std::int64_t& bytes) {
#if defined(__SSE2__)
  const __m128i v =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + kAddressEnd));
  const __m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
  const __m128i digit =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                    _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
  const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
  const __m128i letter =
      _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                    _mm_cmplt_epi8(folded, _mm_set1_epi8('f' + 1)));
  const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(blank));
  const unsigned fitting = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(blank, _mm_or_si128(digit, letter))));
  // Bit i stands for column 5 + i: blanks in columns 5, 9, 12, 15 and 18,
  // digits or blanks in the others; column 21 blank too.
  constexpr unsigned kBlanks =
      1u << 0 | 1u << 4 | 1u << 7 | 1u << 10 | 1u << 13;
  // Each byte's first digit: columns 10, 13, 16 and 19.
  constexpr unsigned kFirstDigits = 1u << 5 | 1u << 8 | 1u << 11 | 1u << 14;
  const unsigned digits = ~blanks & 0xffffu;
  // The first digits, three bits apart from bit 0, summed in bits 9 to 11
  // of one product.
  bytes = (((digits & kFirstDigits) >> 5) * 0x249u >> 9) & 7u;
  return fitting == 0xffffu && (blanks & kBlanks) == kBlanks &&
         ((digits ^ (digits >> 1)) & kFirstDigits) == 0 &&
         columns[kBar - 1] == ' ';
#else
  // Which columns may hold a hex digit ("x") rather than a blank alone.
  constexpr std::string_view kRowColumns = "xxxxx xxx xx xx xx xx ";
  constexpr std::size_t kBytesStart = 10;
  bool fits = true;
  for (std::size_t i = kAddressEnd; i < kBar; ++i) {
    const char c = columns[i];
    fits &= c == ' ' || (kRowColumns[i] == 'x' && HexDigit(c) >= 0);
  }
  bytes = 0;
  for (std::size_t at = kBytesStart; at < kBar; at += 3) {
    const bool high = columns[at] != ' ';
    fits &= high == (columns[at + 1] != ' ');
    bytes += high;
  }
  return fits;
#endif
}

Row ParseRow(std::string_view row) {
  Row parsed;
  while (!row.empty() && (row.back() == '\r' || row.back() == ' ')) {
    row.remove_suffix(1);
  }
  if (row.empty()) {
    parsed.kind = Row::Kind::kEmpty;
    return parsed;
  }
  // Only a row that does not begin with its address may be blank or "...".
  if (HexDigit(row[0]) < 0) {
    const std::size_t first = row.find_first_not_of(' ');
    if (first == std::string_view::npos) {
      parsed.kind = Row::Kind::kEmpty;
      return parsed;
    }
    if (row.substr(first) == "...") {
      parsed.kind = Row::Kind::kElision;
      return parsed;
    }
    return parsed;
  }
  if (row.size() < kAddressEnd) return parsed;
  int digits = 0;
  for (std::size_t i = 0; i < kAddressEnd; ++i) {
    const int digit = HexDigit(row[i]);
    digits |= digit;
    parsed.address = parsed.address * 16 + digit;
  }
  if (digits < 0) return parsed;
  // A short row reads as padded with blanks.
  const char* columns = row.data();
  char padded[kBar];
  if (row.size() < kBar) {
    std::memset(padded, ' ', kBar);
    std::memcpy(padded, row.data(), row.size());
    columns = padded;
  }
  const bool fits = ColumnsFit(columns, parsed.bytes);
  if (!fits) return parsed;
  if (row.size() > kBar) {
    if (row[kBar] != '|') return parsed;
    parsed.kind = Row::Kind::kText;
    if (row.size() > kTextStart) parsed.text = row.substr(kTextStart);
  } else {
    parsed.kind = Row::Kind::kBytes;
  }
  return parsed;
}

#if defined(__SSE2__)
// A bit for each of the sixteen bytes at `bytes` that is `a`, `b` or `c`.
unsigned BytesOf(const char* bytes, char a, char b, char c) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(a)),
                   _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(b)),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8(c))))));
}
#endif

// The longest text that ByteMask takes.
constexpr std::size_t kMaskBytes = 64;

// A bit for each byte of `text` (at most kMaskBytes) that is `a`, `b` or
// `c`: sixteen bytes at a time where the processor has the instructions,
// the last sixteen overlapping the ones before them.
std::uint64_t ByteMask(std::string_view text, char a, char b, char c) {
  std::uint64_t mask = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (text.size() >= 16) {
    for (; i + 16 <= text.size(); i += 16) {
      mask |= std::uint64_t{BytesOf(text.data() + i, a, b, c)} << i;
    }
    if (i < text.size()) {
      const std::size_t last = text.size() - 16;
      mask |= std::uint64_t{BytesOf(text.data() + last, a, b, c)} << last;
    }
    return mask;
  }
#endif
  for (; i < text.size(); ++i) {
    const char x = text[i];
    mask |= std::uint64_t{x == a || x == b || x == c} << i;
  }
  return mask;
}

// Where a line's first "'", "{" or '"' stands; npos for none. Sixteen
// bytes at a time where the processor has the instructions, the last
// sixteen overlapping the ones before them.
std::size_t FindQuoteBraceOrString(std::string_view text) {
  std::size_t at = 0;
#if defined(__SSE2__)
  if (text.size() >= 16) {
    for (; at + 16 <= text.size(); at += 16) {
      const unsigned found = BytesOf(text.data() + at, '\'', '{', '"');
      if (found != 0) {
        return at + static_cast<std::size_t>(std::countr_zero(found));
      }
    }
    if (at == text.size()) return std::string_view::npos;
    const std::size_t last = text.size() - 16;
    const unsigned found =
        BytesOf(text.data() + last, '\'', '{', '"') & (0xffffu << (at - last));
    return found != 0 ? last + static_cast<std::size_t>(std::countr_zero(found))
                      : std::string_view::npos;
  }
#endif
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\'' || c == '{' || c == '"') return at;
  }
  return std::string_view::npos;
}

// Where a line's comment begins: its first "'" outside strings and brace
// comments; npos for none. `code`, when given, gets the text before it
// with each brace comment as one space.
std::size_t CommentStart(std::string_view text, std::string* code) {
  int braces = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (braces > 0) {
      if (c == '{') ++braces;
      if (c == '}' && --braces == 0 && code) code->push_back(' ');
      continue;
    }
    if (quoted) {
      if (c == '"') quoted = false;
    } else if (c == '{') {
      ++braces;
      continue;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '\'') {
      return i;
    }
    if (code) code->push_back(c);
  }
  return std::string_view::npos;
}

// A line's code and where its comment begins (npos for none): the code is
// a view of the text, or, when a string or a brace comment comes first,
// built in `scratch`.
struct SplitText {
  std::string_view code;
  std::size_t comment;
};

SplitText Split(std::string_view text, std::string& scratch) {
  const std::size_t first = FindQuoteBraceOrString(text);
  if (first == std::string_view::npos || text[first] == '\'') {
    return {text.substr(0, first), first};
  }
  scratch.clear();
  const std::size_t comment = CommentStart(text, &scratch);
  return {scratch, comment};
}
std::uint64_t CommentHash(std::string_view text, std::size_t start) {
  if (start == std::string_view::npos) return 0;
  std::string_view comment = text.substr(start);
  while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\t' ||
                              comment.back() == '\r')) {
    comment.remove_suffix(1);
  }
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : comment) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return hash | 1;  // never 0, which stands for no comment
}

#if defined(__SSE2__)
std::size_t CountTrailingZeros(unsigned bits) {
  return static_cast<std::size_t>(std::countr_zero(bits));
}
#endif

// Whether the code of `text`, before its first "'", holds an "f" or an
// "F": sixteen or eight bytes at a time, for every row of a listing.
bool CodeHasF(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  // The high bit of each byte that is zero in `x`, exact up to the first.
  auto zeros = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time where the processor has the instructions.
  // The first of the bytes "f", "F" and "'" tells: one mask a time.
  auto first_f_or_quote = [&](std::size_t at) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)),
                                    _mm_set1_epi8('f')),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')))));
  };
  if (text.size() >= 16) {
    for (; i + 16 <= text.size(); i += 16) {
      const unsigned found = first_f_or_quote(i);
      if (found != 0) return text[i + CountTrailingZeros(found)] != '\'';
    }
    if (i == text.size()) return false;
    // The last sixteen overlap the ones before them, which are left out.
    const std::size_t last = text.size() - 16;
    const unsigned found = first_f_or_quote(last) & (0xffffu << (i - last));
    return found != 0 && text[last + CountTrailingZeros(found)] != '\'';
  }
#endif
  for (; std::endian::native == std::endian::little && i + 8 <= text.size();
       i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t f = zeros((word | (kOnes * 0x20)) ^ (kOnes * 'f'));
    const std::uint64_t quote = zeros(word ^ (kOnes * '\''));
    if (quote != 0) {
      // Bytes are little-endian in `word`: an "f" before the first quote
      // stands at a lower bit.
      return (f & ((quote & (~quote + 1)) - 1)) != 0;
    }
    if (f != 0) return true;
  }
  for (; i < text.size() && text[i] != '\''; ++i) {
    if ((text[i] | 0x20) == 'f') return true;
  }
  return false;
}

// Whether the text holds no code: blanks alone before its comment.
bool IsBlankCode(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i == text.size() || text[i] == '\'';
}

// Whether each byte of `word` may stand in a name; `hash` gets its
// ListingNameHash, in the same pass.
bool HashName(std::string_view word, std::uint64_t& hash) {
  hash = 14695981039346656037ull;  // FNV-1a
  bool name = true;
  for (const char c : word) {
    name &= IsNameByte(c);
    hash =
        (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
  }
  return name;
}

// Words that begin a line with no label and that emit nothing beside
// their text.
bool IsSilentKeyword(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "dat",  "con", "var", "obj",   "pub",   "pri",    "org",   "orgh",
      "orgf", "fit", "res", "ditto", "debug", "alignl", "alignw"};
  // Most words are longer, as most labels are.
  if (word.size() < 3 || word.size() > 6) return false;
  return std::any_of(
      std::begin(kWords), std::end(kWords),
      [&](std::string_view lower) { return EqualsLowerAscii(word, lower); });
}

bool IsDataKeyword(std::string_view word) {
  return EqualsLowerAscii(word, "long") || EqualsLowerAscii(word, "word") ||
         EqualsLowerAscii(word, "byte") || EqualsLowerAscii(word, "file");
}

bool EndsContinued(std::string_view code) {
  std::size_t end = code.size();
  while (end > 0 && (code[end - 1] == ' ' || code[end - 1] == '\t')) --end;
  return end >= 3 && code.substr(end - 3, 3) == "...";
}

// Whether the listing's file `name` is the source `source`: of its name,
// or of the same last part without regard to case.
bool IsSource(std::string_view name, std::string_view source) {
  if (name == source) return true;
  auto base = [](std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
  };
  return EqualsIgnoringCase(base(name), base(source));
}

// The last of `ranges` that begins at or before the line `line`; npos
// for none.
std::size_t RangeBefore(const std::vector<KeptRange>& ranges,
                        std::int64_t line) {
  const auto after = std::upper_bound(
      ranges.begin(), ranges.end(), line,
      [](std::int64_t n, const KeptRange& range) { return n < range.first; });
  return after == ranges.begin()
             ? std::string_view::npos
             : static_cast<std::size_t>(after - ranges.begin() - 1);
}

// The kept line `line` of the range `range`, or null.
const ListedLine* LineOfRange(const KeptRange& range,
                              const std::vector<ListedLine>& lines,
                              std::int64_t line) {
  if (line < range.first || line > range.last) return nullptr;
  return &lines[static_cast<std::size_t>(range.offset + line - range.first)];
}

}  // namespace

const ListedLine* KeptLine(const std::vector<KeptRange>& ranges,
                           const std::vector<ListedLine>& lines,
                           std::int64_t line) {
  const std::size_t range = RangeBefore(ranges, line);
  return range == std::string_view::npos
             ? nullptr
             : LineOfRange(ranges[range], lines, line);
}

const ListedLine* CompilerListing::Line(std::size_t file,
                                        std::int64_t line) const {
  const ListedLine* listed = nullptr;
  if (!kept_ranges.empty()) {
    if (static_cast<std::int64_t>(file) != source_file) return nullptr;
    // Lines are mostly looked up in order: the range of the last first.
    listed = LineOfRange(kept_ranges[last_range], kept_lines, line);
    if (listed == nullptr) {
      const std::size_t range = RangeBefore(kept_ranges, line);
      if (range == std::string_view::npos) return nullptr;
      last_range = range;
      listed = LineOfRange(kept_ranges[range], kept_lines, line);
    }
  } else if (file < files.size() && line >= 1 &&
             static_cast<std::size_t>(line) <= files[file].lines.size()) {
    listed = &files[file].lines[static_cast<std::size_t>(line - 1)];
  }
  return listed != nullptr && listed->shown ? listed : nullptr;
}

CompilerListingReader::CompilerListingReader(ListingSelection selection,
                                             SelectionFeed* more)
    : selection_(std::move(selection)), more_(more) {
  std::int64_t kept = 0;
  for (const auto& [first, last] : selection_.ranges) {
    listing_.kept_ranges.push_back({first, last, kept});
    kept += last - first + 1;
  }
  listing_.kept_lines.resize(static_cast<std::size_t>(kept));
  if (more_ != nullptr) {
    decided_ = selection_.ranges.empty() ? 0 : selection_.ranges.back().second;
  }
}

void CompilerListingReader::AddRange(std::int64_t first, std::int64_t last) {
  first = std::max(first, decided_ + 1);
  if (first > last) return;
  const std::size_t offset = listing_.kept_lines.size();
  listing_.kept_ranges.push_back(
      {first, last, static_cast<std::int64_t>(offset)});
  listing_.kept_lines.resize(offset +
                             static_cast<std::size_t>(last - first + 1));
  decided_ = last;
}

void CompilerListingReader::TakeRanges(std::int64_t line) {
  std::vector<LineRange> ranges;
  const std::int64_t decided = more_->AwaitDecided(line, ranges);
  for (const auto& [first, last] : ranges) AddRange(first, last);
  decided_ = std::max(decided_, decided);
  // The store of kept lines may have moved.
  window_first_ = 1;
  window_last_ = 0;
  window_ = nullptr;
}

ListedLine* CompilerListingReader::Slot(std::int64_t file, std::int64_t line) {
  // Most rows are of lines in the window of the last kept range looked at,
  // or of the gap before it.
  if (file == listing_.source_file && line >= window_first_ &&
      line <= window_last_) {
    return window_ == nullptr ? nullptr : window_ + (line - window_first_);
  }
  return FindSlot(file, line);
}

ListedLine* CompilerListingReader::FindSlot(std::int64_t file,
                                            std::int64_t line) {
  if (file < 0 || line < 1) return nullptr;
  if (selection_.source.empty()) {
    std::vector<ListedLine>& lines =
        listing_.files[static_cast<std::size_t>(file)].lines;
    if (lines.size() < static_cast<std::size_t>(line)) {
      lines.resize(static_cast<std::size_t>(line));
    }
    return &lines[static_cast<std::size_t>(line - 1)];
  }
  if (file != listing_.source_file) return nullptr;
  if (line > decided_) TakeRanges(line);
  // Lines come in order: the range of the last one, or one after it, is
  // the likely one; where they go back, a search finds it.
  const std::vector<KeptRange>& ranges = listing_.kept_ranges;
  if (range_ > 0 && line <= ranges[range_ - 1].last) {
    range_ = static_cast<std::size_t>(
        std::upper_bound(ranges.begin(), ranges.end(), line,
                         [](std::int64_t n, const KeptRange& range) {
                           return n < range.first;
                         }) -
        ranges.begin());
    if (range_ > 0) --range_;
  }
  while (range_ < ranges.size() && ranges[range_].last < line) ++range_;
  window_first_ = range_ == 0 ? 1 : ranges[range_ - 1].last + 1;
  if (range_ == ranges.size() || line < ranges[range_].first) {
    window_last_ = range_ == ranges.size()
                       ? std::numeric_limits<std::int64_t>::max()
                       : ranges[range_].first - 1;
    window_ = nullptr;
    return nullptr;
  }
  const KeptRange& range = ranges[range_];
  window_first_ = range.first;
  window_last_ = range.last;
  window_ = &listing_.kept_lines[static_cast<std::size_t>(range.offset)];
  return window_ + (line - range.first);
}

void CompilerListingReader::ReadTextRow(std::int64_t address,
                                        std::int64_t count,
                                        std::string_view text) {
  if (text.starts_with("#line ")) {
    ReadLineMarker(text);
    return;
  }
  if (file_ < 0) {
    GivePending(pending_.size());
    return;
  }
  const std::int64_t line = next_line_++;
  ListedLine* const listed = Slot(file_, line);
  // The words matter to a label's line, and to a SKIPF or EXECF.
  const bool may_branch = CodeHasF(text);
  if (listed == nullptr && !may_branch && (count > 0 || IsBlankCode(text)) &&
      (pending_.empty() || (!previous_kept_ && previous_branch_ < 0))) {
    // Most rows: a line not kept, neither a label's nor a branch's, after
    // one not kept.
    pending_.clear();
    previous_branch_ = -1;
    previous_owns_rows_ = false;
    previous_rows_ = -1;
    EndTextRow(line, false, count, false);
    return;
  }
  ReadCodeRow(address, count, text, line, listed, may_branch);
}

void CompilerListingReader::ReadRow(std::string_view text) {
  ++listing_.rows;
  const Row row = ParseRow(text);
  switch (row.kind) {
    case Row::Kind::kForeign:
      if (listing_.foreign_row == 0) listing_.foreign_row = listing_.rows;
      return;
    case Row::Kind::kEmpty:
      return;
    case Row::Kind::kElision:
      elided_ = true;
      return;
    case Row::Kind::kBytes:
    case Row::Kind::kText:
      break;
  }
  // Rows left out stand for the bytes up to the next address.
  if (elided_ && end_address_ >= 0 && row.address > end_address_) {
    pending_.push_back({end_address_, row.address - end_address_});
    total_bytes_ += row.address - end_address_;
  }
  elided_ = false;
  end_address_ = row.address + row.bytes;
  total_bytes_ += row.bytes;
  if (row.kind == Row::Kind::kText) {
    ReadTextRow(row.address, row.bytes, row.text);
  } else if (row.bytes > 0) {
    pending_.push_back({row.address, row.bytes});
  }
}

void CompilerListingReader::GivePending(std::size_t rows) {
  if (rows == 0) return;
  ListedLine* previous = Slot(previous_file_, previous_line_);
  ListedBranch* branch =
      previous_branch_ < 0
          ? nullptr
          : &listing_.branches[static_cast<std::size_t>(previous_branch_)];
  for (std::size_t i = 0; i < rows; ++i) {
    if (branch != nullptr) {
      if (branch->address < 0) branch->address = pending_[i].address;
      branch->bytes += pending_[i].count;
    }
    if (previous == nullptr) continue;
    previous->bytes += Narrow(pending_[i].count);
    if (previous->address < 0) previous->address = Narrow(pending_[i].address);
    if (previous_complete_) previous->repeated = true;
  }
  pending_.erase(pending_.begin(),
                 pending_.begin() + static_cast<std::ptrdiff_t>(rows));
}

void CompilerListingReader::TakePending(std::int64_t count,
                                        std::string_view text) {
  // Which of the bytes rows since the last text row lead up to this one;
  // the rest are the previous line's.
  const std::size_t waiting = pending_.size();
  std::size_t own = 0;
  if (count > 0) {
    if (previous_file_ < 0 || previous_complete_ || !previous_owns_rows_) {
      own = waiting;
    } else if (previous_rows_ >= 0) {
      own =
          waiting - std::min(waiting, static_cast<std::size_t>(previous_rows_));
    } else {
      own = static_cast<std::size_t>(std::min<std::int64_t>(
          static_cast<std::int64_t>(waiting),
          std::min(ListingPrefixMarks(Split(text, scratch_).code),
                   kMostPrefixes)));
    }
  }
  GivePending(waiting - own);
}

void CompilerListingReader::SwitchFile(std::int64_t line,
                                       std::string_view name) {
  const auto [entry, added] =
      file_index_.try_emplace(std::string(name), listing_.files.size());
  const std::size_t target = entry->second;
  const std::int64_t target_index = static_cast<std::int64_t>(target);
  if (added) {
    listing_.files.push_back({std::string(name), {}});
    left_at_.push_back(-1);
    left_to_.push_back(-1);
    if (listing_.source_file < 0 && !selection_.source.empty() &&
        IsSource(name, selection_.source)) {
      listing_.source_file = target_index;
    }
  }
  if (file_ >= 0 && file_ != target_index) {
    left_at_[static_cast<std::size_t>(file_)] = total_bytes_;
    left_to_[static_cast<std::size_t>(file_)] = target_index;
  }
  // Back from an include: its bytes are those of the line that included it.
  if (file_ != target_index && left_at_[target] >= 0) {
    ListedLine* including = Slot(target_index, line - 1);
    const std::int64_t included = total_bytes_ - left_at_[target];
    if (including != nullptr) {
      including->shown = true;
      if (included > 0) {
        including->included_bytes += Narrow(included);
        if (including->included_file < 0) {
          including->included_file =
              static_cast<std::int32_t>(left_to_[target]);
        }
      }
    }
  }
  left_at_[target] = -1;
  file_ = target_index;
  next_line_ = line;
}

void CompilerListingReader::ReadLineMarker(std::string_view text) {
  GivePending(pending_.size());
  previous_file_ = -1;
  previous_kept_ = false;
  previous_branch_ = -1;
  const std::size_t quote = text.find('"');
  const std::size_t close = text.rfind('"');
  std::int64_t line = 0;
  for (std::size_t i = 6; i < text.size() && text[i] >= '0' && text[i] <= '9';
       ++i) {
    line = line * 10 + (text[i] - '0');
  }
  if (quote == std::string_view::npos || close <= quote || line < 1) {
    if (listing_.foreign_row == 0) listing_.foreign_row = listing_.rows;
    return;
  }
  SwitchFile(line, text.substr(quote + 1, close - quote - 1));
}

void CompilerListingReader::EndTextRow(std::int64_t line, bool kept,
                                       std::int64_t count, bool continues) {
  previous_file_ = file_;
  previous_line_ = line;
  previous_kept_ = kept;
  previous_complete_ = count > 0;
  previous_continues_ = continues;
}

void CompilerListingReader::ReadCodeRow(std::int64_t address,
                                        std::int64_t count,
                                        std::string_view text,
                                        std::int64_t line, ListedLine* listed,
                                        bool may_branch) {
  // The code is split off only where something needs it.
  SplitText split{};
  bool split_done = false;
  auto code = [&]() -> std::string_view {
    if (!split_done) split = Split(text, scratch_);
    split_done = true;
    return split.code;
  };

  std::int64_t bytes = count;
  std::int64_t first = address;
  if (!pending_.empty()) {
    // Bytes rows matter to a kept line or a branch: the previous line's,
    // or this line's when it shows bytes beside its text.
    if (previous_kept_ || previous_branch_ >= 0 ||
        (count > 0 && (listed != nullptr || may_branch))) {
      TakePending(count, text);
      for (const Bytes& prefix : pending_) bytes += prefix.count;
      if (!pending_.empty()) first = pending_.front().address;
    }
    pending_.clear();
  }
  const bool continuation = previous_continues_ && previous_file_ == file_ &&
                            previous_line_ == line - 1;
  if (listed != nullptr) {
    listed->shown = true;
    listed->continued = continuation;
    code();
    listed->prefix_marks = static_cast<std::uint8_t>(
        std::min<std::int64_t>(ListingPrefixMarks(split.code), 255));
    listed->comment_hash = CommentHash(text, split.comment);
    listed->code_start = listing_.codes.size();
    listing_.codes.append(split.code);
    listed->code_size = listing_.codes.size() - listed->code_start;
    if (listed->address < 0 && (bytes > 0 || count == 0)) {
      listed->address = Narrow(first);
    }
    listed->bytes += Narrow(bytes);
  }

  previous_branch_ = -1;
  previous_owns_rows_ = false;
  previous_rows_ = -1;
  bool continues = false;
  if ((count == 0 && !IsBlankCode(text)) || may_branch) {
    std::array<std::string_view, 3> words;
    code();
    // A code that is the text's own, before its first "'", and holds no
    // "f" names no SKIPF or EXECF: the third word does not matter.
    const bool branch_words = may_branch || split.code.data() != text.data();
    ListingWords(split.code, std::span(words).first(branch_words ? 3 : 2));
    continues = count == 0 && EndsContinued(split.code);
    // Only a line that shows no byte beside its text may be a label's.
    std::uint64_t hash = 0;
    if (count == 0 && !continuation && !continues && !words[0].empty() &&
        HashName(words[0], hash)) {
      if (!IsSilentKeyword(words[0])) {
        listing_.labels.Add(hash, address);
        previous_owns_rows_ = !words[1].empty();
        const bool data = IsDataKeyword(words[1]);
        if (previous_owns_rows_ && !data) {
          previous_rows_ =
              1 + std::min(ListingPrefixMarks(split.code), kMostPrefixes);
        }
        if (listed != nullptr) listed->labelled_data = data;
      }
    }
    if (branch_words) {
      RecordBranch(split.code, words, line,
                   bytes > 0 || count == 0 ? first : -1, bytes);
    }
  }
  EndTextRow(line, listed != nullptr, count, continues);
}

void CompilerListingReader::RecordBranch(
    std::string_view code, const std::array<std::string_view, 3>& words,
    std::int64_t line, std::int64_t address, std::int64_t bytes) {
  for (const std::string_view word : words) {
    const bool execf = EqualsLowerAscii(word, "execf");
    if (!execf && !EqualsLowerAscii(word, "skipf")) continue;
    // The operand: the rest of the code after the mnemonic.
    const std::size_t after =
        static_cast<std::size_t>(word.data() - code.data()) + word.size();
    previous_branch_ = static_cast<std::int64_t>(listing_.branches.size());
    listing_.branches.push_back({execf, static_cast<std::size_t>(file_), line,
                                 std::string(code.substr(after)), address,
                                 bytes});
    return;
  }
}

CompilerListing CompilerListingReader::Finish() {
  GivePending(pending_.size());
  // The lines that no row came to are kept too, shown by none.
  if (more_ != nullptr && decided_ < std::numeric_limits<std::int64_t>::max()) {
    TakeRanges(std::numeric_limits<std::int64_t>::max());
  }
  return std::move(listing_);
}

CompilerListing ReadCompilerListing(std::string_view text,
                                    ListingSelection selection) {
  CompilerListingReader reader(std::move(selection));
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    reader.ReadRow(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return reader.Finish();
}

std::uint64_t ListingCommentHash(std::string_view text) {
  return CommentHash(text, CommentStart(text, nullptr));
}

std::int64_t ListingPrefixMarks(std::string_view code) {
  std::int64_t marks = 0;
  for (std::size_t at = code.find("##"); at != std::string_view::npos;
       at = code.find("##", at + 2)) {
    ++marks;
  }
  return marks;
}

std::string_view ListingCodeOf(std::string_view text, std::string& scratch,
                               std::uint64_t& comment_hash) {
  const SplitText split = Split(text, scratch);
  comment_hash = CommentHash(text, split.comment);
  return split.code;
}

void AppendBareCode(std::string_view code, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + code.size());
  char* to = out.data() + start;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, the last sixteen overlapping the ones before
  // them; the bytes that are no blank one by one, a run of sixteen at once.
  auto keep = [&](std::size_t at, unsigned kept) {
    if (kept == 0xffffu) {
      std::memcpy(to, code.data() + at, 16);
      to += 16;
      return;
    }
    for (; kept != 0; kept &= kept - 1) {
      *to++ = code[at + static_cast<std::size_t>(std::countr_zero(kept))];
    }
  };
  auto non_blanks = [&](std::size_t at) {
    return ~BytesOf(code.data() + at, ' ', '\t', '\r') & 0xffffu;
  };
  if (code.size() >= 16) {
    for (; i + 16 <= code.size(); i += 16) keep(i, non_blanks(i));
    if (i < code.size()) {
      const std::size_t last = code.size() - 16;
      keep(last, non_blanks(last) & (0xffffu << (i - last)));
    }
    i = code.size();
  }
#endif
  for (; i < code.size(); ++i) {
    const char c = code[i];
    if (c != ' ' && c != '\t' && c != '\r') *to++ = c;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void ListingWords(std::string_view code, std::span<std::string_view> words) {
  if (code.size() <= kMaskBytes) {
    // The words from a mask of the blanks: the code of a listing's line
    // begins and ends in runs of them.
    const std::uint64_t all =
        code.size() == kMaskBytes ? ~0ull : (1ull << code.size()) - 1;
    const std::uint64_t ends = ByteMask(code, ' ', '\t', ' ') | ~all;
    std::uint64_t rest = ~ends;
    for (std::string_view& word : words) {
      if (rest == 0) break;
      const int at = std::countr_zero(rest);
      const std::uint64_t from = ~0ull << at;
      const int end = std::countr_zero(ends & from);
      word = code.substr(static_cast<std::size_t>(at),
                         static_cast<std::size_t>(end - at));
      rest &= end == 64 ? 0 : ~0ull << end;
    }
    return;
  }
  std::size_t at = 0;
  for (std::string_view& word : words) {
    while (at < code.size() && (code[at] == ' ' || code[at] == '\t')) ++at;
    if (at == code.size()) break;
    std::size_t end = at;
    while (end < code.size() && code[end] != ' ' && code[end] != '\t') ++end;
    word = code.substr(at, end - at);
    at = end;
  }
}

std::uint64_t ListingNameHash(std::string_view name) {
  std::uint64_t hash = 0;
  HashName(name, hash);
  return hash;
}

std::int64_t CompilerListing::LabelAddress(std::string_view name) const {
  return labels.Find(ListingNameHash(name));
}

std::size_t LabelTable::Home(std::uint64_t hash) const {
  // The high bits of the hash, mixed (Fibonacci hashing).
  return static_cast<std::size_t>((hash * 0x9e3779b97f4a7c15ull) >> shift_);
}

void LabelTable::Add(std::uint64_t hash, std::int64_t address) {
  if (2 * (used_ + 1) > entries_.size()) Grow();
  const std::size_t mask = entries_.size() - 1;
  for (std::size_t at = Home(hash);; at = (at + 1) & mask) {
    Entry& entry = entries_[at];
    if (entry.address < 0) {
      entry = {hash, address};
      ++used_;
      return;
    }
    if (entry.hash == hash) {
      entry.address = std::min(entry.address, address);
      return;
    }
  }
}

std::int64_t LabelTable::Find(std::uint64_t hash) const {
  if (entries_.empty()) return -1;
  const std::size_t mask = entries_.size() - 1;
  for (std::size_t at = Home(hash);; at = (at + 1) & mask) {
    const Entry& entry = entries_[at];
    if (entry.address < 0) return -1;
    if (entry.hash == hash) return entry.address;
  }
}

void LabelTable::Grow() {
  const std::vector<Entry> old = std::move(entries_);
  shift_ = old.empty() ? 64 - 6 : shift_ - 1;
  entries_.assign(std::size_t{1} << (64 - shift_), Entry{});
  used_ = 0;
  for (const Entry& entry : old) {
    if (entry.address >= 0) Add(entry.hash, entry.address);
  }
}

std::string ListingCode(std::string_view text) {
  std::string code;
  CommentStart(text, &code);
  return code;
}

}  // namespace velmo
