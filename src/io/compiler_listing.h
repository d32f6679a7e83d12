// A Spin2 compiler's listing, read back: for every line of every file that
// went into the program, the bytes the compiler emitted for it and where
// they begin. The reader takes the listing as flexspin writes it with -l:
// each row "ADDR COG BYTES | text", hub address first, the cog address
// blank in hub code, up to four bytes a row, "#line N "FILE"" where a
// file's lines begin, "..." where a run of fill rows was left out. A row
// without "|" holds bytes of a line shown on a row of its own: a label's
// line shows its text first and its longs below it; any other line shows
// its prefix longs ("##") first and its last long beside its text.
// Another compiler's listing would be a second reader giving the same
// CompilerListing.
#ifndef VELMO_IO_COMPILER_LISTING_H_
#define VELMO_IO_COMPILER_LISTING_H_

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "io/platform.h"
#include "io/selection_feed.h"

namespace velmo {

struct ListedLine {
  // Whether the listing shows the line at all.
  bool shown = false;
  // The line's bytes after a "ditto" stand below its text: repeated.
  bool repeated = false;
  // The line before it ended in "...": the two are one statement.
  bool continued = false;
  // A label, then data ("long", "word", "byte" or "file").
  bool labelled_data = false;
  // The "##" of the line's code as the compiler read it, macros expanded.
  std::uint8_t prefix_marks = 0;
  // Bytes of other files included at this line, and the first of them.
  std::int32_t included_file = -1;
  std::int32_t included_bytes = 0;
  std::int32_t bytes = 0;
  // Where the line's first byte lies (hub address); -1 when it emits none.
  std::int32_t address = -1;
  // ListingCommentHash of the line's text.
  std::uint64_t comment_hash = 0;
  // Its code (ListingCode), in CompilerListing::codes.
  std::size_t code_start = 0;
  std::size_t code_size = 0;

  std::int64_t longs() const {
    return (std::int64_t{bytes} + included_bytes + 3) / 4;
  }
};

struct ListedFile {
  std::string name;               // as the listing names it
  std::vector<ListedLine> lines;  // line N at N - 1
};

// A SKIPF or EXECF instruction, for the checks of where it stands.
struct ListedBranch {
  bool execf = false;
  std::size_t file = 0;
  std::int64_t line = 0;
  std::string operand;  // the code after the mnemonic
  // Where its first long lies, and its bytes.
  std::int64_t address = -1;
  std::int64_t bytes = 0;
};

// Which lines the reader keeps: every line of every file, or, for a check
// of one source, only the given lines of that source, so that a large
// listing costs little memory.
struct ListingSelection {
  // The source: the file of this name, or else the first of the same last
  // part without regard to case. Empty: keep every line of every file.
  std::string source;
  // The source's lines to keep: sorted, disjoint, each first to last.
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
};

// A run of kept lines: `first` to `last`, from `offset` on in the store.
struct KeptRange {
  std::int64_t first;
  std::int64_t last;
  std::int64_t offset;
};

// Every label's name (hashed, without regard to case) and hub address; of
// a name defined more than once (a local label), the lowest address. A
// listing defines a label every few lines and a check looks up only those
// that EXECF operands name: a table by hash, with open addressing, costs
// less than a sorted list.
class LabelTable {
 public:
  void Add(std::uint64_t hash, std::int64_t address);
  // The address of the name of hash `hash`; -1 when there is none.
  std::int64_t Find(std::uint64_t hash) const;

 private:
  struct Entry {
    std::uint64_t hash = 0;
    std::int64_t address = -1;  // -1: a free entry
  };
  std::size_t Home(std::uint64_t hash) const;
  void Grow();

  std::vector<Entry> entries_;  // a power of two of them, or none
  std::size_t used_ = 0;
  int shift_ = 64;
};

struct CompilerListing {
  // Their lines are kept only without a selection.
  std::vector<ListedFile> files;
  // With a selection: the source among the files (-1 when none is), and
  // the lines kept of it.
  std::int64_t source_file = -1;
  std::vector<KeptRange> kept_ranges;
  std::vector<ListedLine> kept_lines;
  std::vector<ListedBranch> branches;
  // The code of every line kept, one after the other.
  std::string codes;
  LabelTable labels;
  // 0 when every row was a listing row; else the first that was not.
  std::int64_t foreign_row = 0;
  std::int64_t rows = 0;
  // The kept range of the line that Line found last.
  mutable std::size_t last_range = 0;

  // The line, or null when the listing does not show it.
  const ListedLine* Line(std::size_t file, std::int64_t line) const;
  // The hub address of the label `name`; -1 when there is none.
  std::int64_t LabelAddress(std::string_view name) const;
  // The line's code (ListingCode).
  std::string_view Code(const ListedLine& line) const {
    return std::string_view(codes).substr(line.code_start, line.code_size);
  }
};

// The kept line `line` of `ranges` in `lines`, or null.
const ListedLine* KeptLine(const std::vector<KeptRange>& ranges,
                           const std::vector<ListedLine>& lines,
                           std::int64_t line);

// Feeds the listing row by row, each without its line end. With `more`,
// the source's lines to keep are those of `selection` and then those that
// `more` hands over as the rows come to them.
class CompilerListingReader {
 public:
  explicit CompilerListingReader(ListingSelection selection = {},
                                 SelectionFeed* more = nullptr);
  void ReadRow(std::string_view row);
  CompilerListing Finish();

 private:
  struct Bytes {
    std::int64_t address;
    std::int64_t count;
  };
  inline void ReadTextRow(std::int64_t address, std::int64_t count,
                          std::string_view text);
  // A row "#line N "FILE"".
  void ReadLineMarker(std::string_view text);
  // A text row whose line is kept, or holds words that matter.
  void ReadCodeRow(std::int64_t address, std::int64_t count,
                   std::string_view text, std::int64_t line, ListedLine* listed,
                   bool may_branch);
  // What the next text row needs of this one, the line `line`.
  void EndTextRow(std::int64_t line, bool kept, std::int64_t count,
                  bool continues);
  void SwitchFile(std::int64_t line, std::string_view name);
  // Gives the first `rows` of the bytes rows waiting to the previous line.
  void GivePending(std::size_t rows);
  // Gives the previous line the bytes rows waiting that are its own, before
  // the text row `text` that shows `count` bytes.
  void TakePending(std::int64_t count, std::string_view text);
  void RecordBranch(std::string_view code,
                    const std::array<std::string_view, 3>& words,
                    std::int64_t line, std::int64_t address,
                    std::int64_t bytes);
  // Where the line is kept; null when it is not.
  inline ListedLine* Slot(std::int64_t file, std::int64_t line);
  ListedLine* FindSlot(std::int64_t file, std::int64_t line);
  // Takes the ranges that `more_` hands over, as far as `line` at least.
  void TakeRanges(std::int64_t line);
  void AddRange(std::int64_t first, std::int64_t last);

  ListingSelection selection_;
  SelectionFeed* more_;
  // The source's lines to here are known to be kept or not.
  std::int64_t decided_ = std::numeric_limits<std::int64_t>::max();
  CompilerListing listing_;
  std::unordered_map<std::string, std::size_t> file_index_;
  // Per file: the total of bytes when it was last left, and for which file.
  std::vector<std::int64_t> left_at_;
  std::vector<std::int64_t> left_to_;
  std::vector<Bytes> pending_;
  std::string scratch_;  // a line's code, where it cannot be a view
  std::int64_t total_bytes_ = 0;
  std::int64_t end_address_ = -1;  // after the last row with an address
  bool elided_ = false;
  std::int64_t file_ = -1;  // the file whose lines the rows are
  std::int64_t next_line_ = 1;
  // The previous text row: its line, whether its bytes stand beside its
  // text, and what the bytes rows after it may hold.
  std::int64_t previous_line_ = 0;
  std::int64_t previous_file_ = -1;
  bool previous_kept_ = false;  // whether Slot gave its line
  bool previous_complete_ = true;
  bool previous_owns_rows_ = false;
  std::int64_t previous_rows_ = -1;  // its own rows when known
  bool previous_continues_ = false;
  std::size_t range_ = 0;  // the kept range that the last line looked at
  // The source's lines `window_first_` to `window_last_` are those of
  // `range_` (kept from `window_` on), or the gap before it (null).
  std::int64_t window_first_ = 1;
  std::int64_t window_last_ = 0;
  ListedLine* window_ = nullptr;
  // The branch that the previous text row holds; -1 for none.
  std::int64_t previous_branch_ = -1;
};

// The whole listing from `text`, or streamed from `file`; from a file, with
// `more`, the lines it hands over kept too, and a stop part-way once it is
// cancelled. A file is read and cut into rows on a thread of its own while the
// rows are read; where no thread can be started, or with InTurn, both are done
// on the calling thread.
CompilerListing ReadCompilerListing(std::string_view text,
                                    ListingSelection selection = {});
CompilerListing ReadCompilerListing(InputFile& file,
                                    ListingSelection selection = {},
                                    SelectionFeed* more = nullptr);
CompilerListing ReadCompilerListingInTurn(InputFile& file,
                                          ListingSelection selection = {},
                                          SelectionFeed* more = nullptr);

// A hash of a line's comment: its text from the first "'", trailing blanks
// left out; 0 for a line without one. A macro changes a line's code, never
// its comment, so the comments tell whether a listing is of a source.
std::uint64_t ListingCommentHash(std::string_view text);

// The line's code: its text before the first "'", with "{...}" comments
// left out.
std::string ListingCode(std::string_view text);

// ListingCode and ListingCommentHash in one pass: the code is a view of
// `text`, or of `scratch` where brace comments or strings had to go.
std::string_view ListingCodeOf(std::string_view text, std::string& scratch,
                               std::uint64_t& comment_hash);

// Appends the code to `out` without its blanks: where a macro stood, the
// listing shows the blanks around it and those of its text.
void AppendBareCode(std::string_view code, std::string& out);

// The code's first `words.size()` words, split at blanks; those after its
// last stay as they are.
void ListingWords(std::string_view code, std::span<std::string_view> words);

// The "##" that a line's code holds, each counted once.
std::int64_t ListingPrefixMarks(std::string_view code);

// A name's hash, without regard to case.
std::uint64_t ListingNameHash(std::string_view name);

}  // namespace velmo

#endif  // VELMO_IO_COMPILER_LISTING_H_
