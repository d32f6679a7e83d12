#include "io/compiler_listing.h"

#include <algorithm>
#include <array>

namespace velmo {
namespace {

// The columns of a row: "00000 000 00 00 00 00 | text".
constexpr std::size_t kAddressEnd = 5;
constexpr std::size_t kCogStart = 6;
constexpr std::size_t kBytesStart = 10;
constexpr std::size_t kBytesPerRow = 4;
constexpr std::size_t kBar = 22;
constexpr std::size_t kTextStart = 24;
// An instruction takes at most two prefix longs (AUGS and AUGD).
constexpr std::int64_t kMostPrefixes = 2;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsNameByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == ':';
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// What one row holds.
struct Row {
  enum class Kind { kForeign, kEmpty, kElision, kBytes, kText };
  Kind kind = Kind::kForeign;
  std::int64_t address = 0;
  std::int64_t bytes = 0;
  std::string_view text;
};

Row ParseRow(std::string_view row) {
  Row parsed;
  while (!row.empty() && (row.back() == '\r' || row.back() == ' ')) {
    row.remove_suffix(1);
  }
  const std::size_t first = row.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    parsed.kind = Row::Kind::kEmpty;
    return parsed;
  }
  if (row.substr(first) == "...") {
    parsed.kind = Row::Kind::kElision;
    return parsed;
  }
  if (row.size() < kAddressEnd) return parsed;
  for (std::size_t i = 0; i < kAddressEnd; ++i) {
    const int digit = HexDigit(row[i]);
    if (digit < 0) return parsed;
    parsed.address = parsed.address * 16 + digit;
  }
  // The cog address and the bytes: hex digits or blanks in their columns.
  const std::size_t end = std::min(row.size(), kBar);
  for (std::size_t i = kAddressEnd; i < end; ++i) {
    const bool field =
        i >= kCogStart &&
        (i < kCogStart + 3 || (i >= kBytesStart && (i - kBytesStart) % 3 != 2));
    if (row[i] != ' ' && !(field && HexDigit(row[i]) >= 0)) return parsed;
  }
  for (std::size_t b = 0; b < kBytesPerRow; ++b) {
    const std::size_t at = kBytesStart + 3 * b;
    if (at >= end) break;
    const bool high = row[at] != ' ';
    const bool low = at + 1 < end && row[at + 1] != ' ';
    if (high != low) return parsed;
    if (high) ++parsed.bytes;
  }
  if (row.size() > kBar) {
    if (row[kBar] != '|') return parsed;
    parsed.kind = Row::Kind::kText;
    if (row.size() > kTextStart) parsed.text = row.substr(kTextStart);
  } else {
    parsed.kind = Row::Kind::kBytes;
  }
  return parsed;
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

std::int64_t CountMarks(std::string_view code) {
  std::int64_t marks = 0;
  for (std::size_t at = code.find("##"); at != std::string_view::npos;
       at = code.find("##", at + 2)) {
    ++marks;
  }
  return marks;
}

// The code's first three words, split at blanks.
std::array<std::string_view, 3> FirstWords(std::string_view code) {
  std::array<std::string_view, 3> words;
  std::size_t at = 0;
  for (std::string_view& word : words) {
    at = code.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    std::size_t end = at;
    while (end < code.size() && code[end] != ' ' && code[end] != '\t') ++end;
    word = code.substr(at, end - at);
    at = end;
  }
  return words;
}

// The leading name of a word ("debug(" gives "debug").
std::string_view NamePart(std::string_view word) {
  std::size_t end = 0;
  while (end < word.size() && IsNameByte(word[end])) ++end;
  return word.substr(0, end);
}

// Words that begin a line with no label and that emit nothing beside
// their text.
bool IsSilentKeyword(std::string_view lower) {
  static constexpr std::string_view kWords[] = {
      "dat",  "con", "var", "obj",   "pub",   "pri",    "org",   "orgh",
      "orgf", "fit", "res", "ditto", "debug", "alignl", "alignw"};
  return std::find(std::begin(kWords), std::end(kWords), lower) !=
         std::end(kWords);
}

bool IsDataKeyword(std::string_view lower) {
  return lower == "long" || lower == "word" || lower == "byte" ||
         lower == "file";
}

bool EndsContinued(std::string_view code) {
  const std::size_t end = code.find_last_not_of(" \t");
  return end != std::string_view::npos && end >= 2 &&
         code.substr(end - 2, 3) == "...";
}

}  // namespace

const ListedLine* CompilerListing::Line(std::size_t file,
                                        std::int64_t line) const {
  if (file >= files.size() || line < 1) return nullptr;
  const std::vector<ListedLine>& lines = files[file].lines;
  if (static_cast<std::size_t>(line) > lines.size()) return nullptr;
  const ListedLine& listed = lines[static_cast<std::size_t>(line - 1)];
  return listed.shown ? &listed : nullptr;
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

ListedLine* CompilerListingReader::Previous() {
  if (previous_file_ < 0) return nullptr;
  return &listing_.files[static_cast<std::size_t>(previous_file_)]
              .lines[static_cast<std::size_t>(previous_line_ - 1)];
}

void CompilerListingReader::GivePending(std::size_t rows) {
  ListedLine* previous = Previous();
  if (previous != nullptr) {
    for (std::size_t i = 0; i < rows; ++i) {
      previous->bytes += pending_[i].count;
      if (previous->address < 0) previous->address = pending_[i].address;
      if (previous_complete_) previous->repeated = true;
    }
  }
  pending_.erase(pending_.begin(),
                 pending_.begin() + static_cast<std::ptrdiff_t>(rows));
}

void CompilerListingReader::SwitchFile(std::int64_t line,
                                       std::string_view name) {
  const auto [entry, added] =
      file_index_.try_emplace(std::string(name), listing_.files.size());
  const std::size_t target = entry->second;
  if (added) {
    listing_.files.push_back({std::string(name), {}});
    left_at_.push_back(-1);
    left_to_.push_back(-1);
  }
  const std::int64_t target_index = static_cast<std::int64_t>(target);
  if (file_ >= 0 && file_ != target_index) {
    left_at_[static_cast<std::size_t>(file_)] = total_bytes_;
    left_to_[static_cast<std::size_t>(file_)] = target_index;
  }
  // Back from an include: its bytes are those of the line that included it.
  if (file_ != target_index && left_at_[target] >= 0 && line > 1) {
    const std::int64_t included = total_bytes_ - left_at_[target];
    std::vector<ListedLine>& lines = listing_.files[target].lines;
    if (lines.size() < static_cast<std::size_t>(line - 1)) {
      lines.resize(static_cast<std::size_t>(line - 1));
    }
    ListedLine& including = lines[static_cast<std::size_t>(line - 2)];
    including.shown = true;
    if (included > 0) {
      including.included_bytes += included;
      if (including.included_file < 0) {
        including.included_file = static_cast<std::int32_t>(left_to_[target]);
      }
    }
  }
  left_at_[target] = -1;
  file_ = target_index;
  next_line_ = line;
}

void CompilerListingReader::ReadTextRow(std::int64_t address,
                                        std::int64_t count,
                                        std::string_view text) {
  if (text.starts_with("#line ")) {
    GivePending(pending_.size());
    previous_file_ = -1;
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
    return;
  }
  if (file_ < 0) {
    GivePending(pending_.size());
    return;
  }
  std::string code;
  CommentStart(text, &code);
  const std::int64_t marks = CountMarks(code);

  // Which of the bytes rows since the last text row lead up to this one.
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
          static_cast<std::int64_t>(waiting), std::min(marks, kMostPrefixes)));
    }
  }
  GivePending(waiting - own);

  const std::int64_t line = next_line_++;
  std::vector<ListedLine>& lines =
      listing_.files[static_cast<std::size_t>(file_)].lines;
  if (lines.size() < static_cast<std::size_t>(line)) {
    lines.resize(static_cast<std::size_t>(line));
  }
  ListedLine& listed = lines[static_cast<std::size_t>(line - 1)];
  const bool continuation = previous_continues_ && previous_file_ == file_ &&
                            previous_line_ == line - 1;
  listed.shown = true;
  listed.continued = continuation;
  listed.prefix_marks = static_cast<int>(marks);
  listed.comment_hash = ListingCommentHash(text);
  std::int64_t bytes = count;
  for (const Bytes& prefix : pending_) bytes += prefix.count;
  if (listed.address < 0 && (bytes > 0 || count == 0)) {
    listed.address = pending_.empty() ? address : pending_.front().address;
  }
  listed.bytes += bytes;
  pending_.clear();

  const std::array<std::string_view, 3> words = FirstWords(code);
  const std::string first = Lower(NamePart(words[0]));
  const bool keyword = IsSilentKeyword(first);
  const bool named = !words[0].empty() && !first.empty() &&
                     NamePart(words[0]).size() == words[0].size();
  previous_owns_rows_ = false;
  previous_rows_ = -1;
  const bool continues = EndsContinued(code);
  if (count == 0 && !continuation && !continues && named && !keyword) {
    listing_.labels[first] = address;
    previous_owns_rows_ = !words[1].empty();
    if (previous_owns_rows_ && !IsDataKeyword(Lower(words[1]))) {
      previous_rows_ = 1 + std::min(marks, kMostPrefixes);
    }
  }
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string lower = Lower(words[w]);
    if (lower != "skipf" && lower != "execf") continue;
    const std::size_t after =
        static_cast<std::size_t>(words[w].data() - code.data()) +
        words[w].size();
    listing_.branches.push_back({lower == "execf",
                                 static_cast<std::size_t>(file_), line,
                                 code.substr(after)});
    break;
  }
  previous_file_ = file_;
  previous_line_ = line;
  previous_complete_ = count > 0;
  previous_continues_ = continues;
}

CompilerListing CompilerListingReader::Finish() {
  GivePending(pending_.size());
  return std::move(listing_);
}

CompilerListing ReadCompilerListing(std::string_view text) {
  CompilerListingReader reader;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    reader.ReadRow(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return reader.Finish();
}

CompilerListing ReadCompilerListing(InputFile& file) {
  CompilerListingReader reader;
  std::string buffer(1 << 16, '\0');
  std::string partial;
  for (;;) {
    const std::size_t got = file.Read(buffer.data(), buffer.size());
    if (got == 0) break;
    std::string_view chunk(buffer.data(), got);
    for (std::size_t end = chunk.find('\n'); end != std::string_view::npos;
         end = chunk.find('\n')) {
      if (partial.empty()) {
        reader.ReadRow(chunk.substr(0, end));
      } else {
        partial.append(chunk.substr(0, end));
        reader.ReadRow(partial);
        partial.clear();
      }
      chunk.remove_prefix(end + 1);
    }
    partial.append(chunk);
  }
  if (!partial.empty()) reader.ReadRow(partial);
  return reader.Finish();
}

std::uint64_t ListingCommentHash(std::string_view text) {
  const std::size_t start = CommentStart(text, nullptr);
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

std::string ListingCode(std::string_view text) {
  std::string code;
  CommentStart(text, &code);
  return code;
}

}  // namespace velmo
