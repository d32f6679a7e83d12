/*
 * Checks how compiler listings are read into files, lines, labels and branches, from fixture
 * listings and from short texts written in place. The first test pins the counts and addresses of
 * known lines; after it, a listing read from a whole string is the reference for the selected,
 * streamed, in-turn and fed readings. Chunks plays the file for the streamed ones: it hands out a
 * text in limited reads and can fail part-way. ExpectSameListing compares two readings in full.
 * The last tests cover rows that belong to no listing, and how code and comments are told apart.
 */
#include "io/compiler_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/failure.h"

namespace velmo {
namespace {

// Binary mode keeps the bytes as stored, line ends included. A file that cannot be opened gives an
// empty string, so a missing fixture shows up in the expectations that follow and not here.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/tests/against/" + name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The failure added for an unknown name does not stop the test; the caller gets files.size(), one
// past the last valid index.
std::size_t FileIndex(const CompilerListing& listing, std::string_view name) {
  for (std::size_t i = 0; i < listing.files.size(); ++i) {
    if (listing.files[i].name == name) return i;
  }
  ADD_FAILURE() << "no file " << name;
  return listing.files.size();
}

// Each kind of line in a listing that flexspin wrote (reader/table.spin2).
TEST(CompilerListingTest, LongsOfEveryKindOfLine) {
  const CompilerListing listing =
      ReadCompilerListing(Fixture("reader/table.lst"));
  EXPECT_EQ(listing.foreign_row, 0);
  const std::size_t table = FileIndex(listing, "table.spin2");
  const std::size_t more = FileIndex(listing, "more.spin2");
  struct Case {
    std::size_t file;
    std::int64_t line;
    std::int64_t longs;
    // -1 leaves the address unchecked.
    std::int64_t address;
    const char* what;
  } cases[] = {
      {table, 2, 0, 0, "a comment"},
      {table, 3, 0, 0, "a #define"},
      {table, 4, 0, 0, "DAT and org"},
      {table, 5, 2, 0x0, "## from a macro"},
      {table, 6, 1, 0x8, "one long"},
      {table, 7, 3, -1, "an include: the included longs"},
      {more, 1, 1, 0xc, "the included file's own lines"},
      {more, 2, 2, 0x10, "the included file's own lines"},
      {table, 8, 1, 0x18, "## in a brace comment"},
      {table, 9, 0, 0x1c, "an indented label alone"},
      {table, 10, 2, 0x1c, "an indented label before data"},
      {table, 11, 0, 0x24, "debug() without -g"},
      {table, 12, 0, 0x24, "a line continued"},
      {table, 13, 3, 0x24, "its continuation"},
      {table, 14, 0, 0x30, "ditto 2"},
      {table, 15, 2, 0x30, "the line repeated"},
      {table, 16, 0, 0x38, "ditto end"},
      {table, 17, 2, 0x38, "a label, then prefix and instruction"},
      {table, 18, 3, 0x40, "data after a labelled line"},
      {table, 19, 2, 0x4c, "a prefix long"},
      {table, 20, 235, 0x54, "orgh fills up to $400"},
      {table, 21, 2, 0x400, "hub code with a label"},
      {table, 22, 1, 0x408, "hub code"},
      {table, 23, 0, 0x40c, "org restarts the cog addresses"},
      {table, 24, 2, 0x40c, "skipf after the org"},
      {table, 25, 0, 0x414, "res"},
  };
  for (const Case& c : cases) {
    const ListedLine* line = listing.Line(c.file, c.line);
    // Fatal, because the expectations below dereference the line.
    ASSERT_NE(line, nullptr) << c.what;
    EXPECT_EQ(line->longs(), c.longs) << c.line << ": " << c.what;
    if (c.address >= 0) {
      EXPECT_EQ(line->address, c.address) << c.what;
    }
  }
  EXPECT_TRUE(listing.Line(table, 15)->repeated);
  EXPECT_TRUE(listing.Line(table, 13)->continued);
  EXPECT_TRUE(listing.Line(table, 10)->labelled_data);
  EXPECT_FALSE(listing.Line(table, 17)->labelled_data);
  EXPECT_EQ(listing.Line(table, 5)->prefix_marks, 1);
  EXPECT_EQ(listing.Line(table, 7)->included_file,
            static_cast<std::int32_t>(more));
  EXPECT_EQ(listing.Line(table, 27), nullptr);
  EXPECT_EQ(listing.LabelAddress("lab"), 0x38);
  EXPECT_EQ(listing.LabelAddress("hub"), 0x400);
  EXPECT_EQ(listing.LabelAddress("mid"), 0x1c);
  ASSERT_EQ(listing.branches.size(), 1u);
  EXPECT_FALSE(listing.branches[0].execf);
  EXPECT_EQ(listing.branches[0].line, 24);
  // The blanks around the operand are part of it, so the expected text must match them exactly.
  EXPECT_EQ(ListingCode(listing.branches[0].operand), "   ##%1010         ");
}

// With a selection, only the lines asked for of the source are kept, and
// they read as without one.
TEST(CompilerListingTest, OnlyTheLinesSelected) {
  const std::string text = Fixture("reader/table.lst");
  const CompilerListing whole = ReadCompilerListing(text);
  // The source is named with a directory and in another case than the listing's "table.spin2", and
  // must still be found. Both ends of a range are kept.
  const CompilerListing some = ReadCompilerListing(
      text, {"sub/TABLE.SPIN2", {{5, 8}, {12, 13}, {24, 24}}});
  ASSERT_EQ(some.source_file, 0);
  for (std::int64_t line = 1; line <= 26; ++line) {
    const bool kept =
        (line >= 5 && line <= 8) || line == 12 || line == 13 || line == 24;
    const ListedLine* listed = some.Line(0, line);
    ASSERT_EQ(listed != nullptr, kept) << line;
    if (!kept) continue;
    // Index 0 serves both listings because table.spin2 is the first file in each.
    EXPECT_EQ(listed->longs(), whole.Line(0, line)->longs()) << line;
    EXPECT_EQ(listed->comment_hash, whole.Line(0, line)->comment_hash) << line;
  }
  EXPECT_EQ(some.Line(1, 1), nullptr);  // more.spin2 is not the source
  ASSERT_EQ(some.branches.size(), 1u);
  EXPECT_EQ(some.branches[0].address, 0x40c);
  EXPECT_EQ(some.branches[0].bytes, 8);
  // A selection that names no file of the listing leaves source_file at -1.
  EXPECT_EQ(ReadCompilerListing(text, {"other.spin2", {{1, 2}}}).source_file,
            -1);
}

// A file that gives its text `chunk` bytes a read at most, and fails
// once a read would reach `fails_at`.
class Chunks : public InputFile {
 public:
  explicit Chunks(std::string text, std::size_t chunk = 7,
                  std::size_t fails_at = std::string::npos)
      : text_(std::move(text)), chunk_(chunk), fails_at_(fails_at) {}
  // Gives the least of what is asked for, the chunk and what is left; 0 means the end. A text of
  // 10 bytes with a chunk of 7 comes as 7, 3 and 0.
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, text_.size() - at_});
    // A read that ends exactly at fails_at_ still succeeds. The default, npos, is beyond any sum,
    // so such a file does not fail. The throw comes before at_ moves, so the same read would fail
    // again.
    if (at_ + n > fails_at_) {
      throw RunFailure(kAccessError, "x.lst",
                       "cannot read x.lst: Input/output error");
    }
    text_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }

 private:
  std::string text_;
  std::size_t chunk_;
  std::size_t fails_at_;
  // Never passes text_.size(), so the subtraction in Read cannot wrap.
  std::size_t at_ = 0;
};

// Every line of every file, the branches and the rows read alike.
void ExpectSameListing(const CompilerListing& a, const CompilerListing& b) {
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.foreign_row, b.foreign_row);
  // The sizes are asserted before they bound the loops over both listings. A failed assertion
  // leaves this function alone; the calling test goes on.
  ASSERT_EQ(a.files.size(), b.files.size());
  for (std::size_t f = 0; f < a.files.size(); ++f) {
    EXPECT_EQ(a.files[f].name, b.files[f].name);
    ASSERT_EQ(a.files[f].lines.size(), b.files[f].lines.size());
    // Line takes numbers from 1, so the last one is lines.size() itself.
    for (std::size_t n = 1; n <= a.files[f].lines.size(); ++n) {
      const ListedLine* x = a.Line(f, static_cast<std::int64_t>(n));
      const ListedLine* y = b.Line(f, static_cast<std::int64_t>(n));
      // Both must have the line or both lack it; after this, testing x alone is enough.
      ASSERT_EQ(x == nullptr, y == nullptr) << f << ":" << n;
      if (x == nullptr) continue;
      EXPECT_EQ(x->bytes, y->bytes) << f << ":" << n;
      EXPECT_EQ(x->address, y->address) << f << ":" << n;
      EXPECT_EQ(x->comment_hash, y->comment_hash) << f << ":" << n;
      EXPECT_EQ(a.Code(*x), b.Code(*y)) << f << ":" << n;
    }
  }
  ASSERT_EQ(a.branches.size(), b.branches.size());
  for (std::size_t i = 0; i < a.branches.size(); ++i) {
    EXPECT_EQ(a.branches[i].line, b.branches[i].line);
    EXPECT_EQ(a.branches[i].address, b.branches[i].address);
    EXPECT_EQ(a.branches[i].bytes, b.branches[i].bytes);
  }
}

// The example's listing, streamed from a file, in small reads.
TEST(CompilerListingTest, TheExampleStreamed) {
  const std::string text = Fixture("reader/example.lst");
  // At 7 bytes a read, even the columns before the bar take several reads.
  Chunks file(text);
  const CompilerListing streamed = ReadCompilerListing(file);
  const CompilerListing whole = ReadCompilerListing(text);
  // The index found in the streamed listing is used for the whole one too, so both must list their
  // files in the same order.
  const std::size_t demo = FileIndex(streamed, "DEMO.SPIN2");
  ASSERT_EQ(streamed.files[demo].lines.size(), whole.files[demo].lines.size());
  std::int64_t longs = 0;
  for (const ListedLine& line : streamed.files[demo].lines)
    longs += line.longs();
  // 0x6c is 108 bytes, so all lines of the file together hold 27 longs.
  EXPECT_EQ(longs, 0x6c / 4);
  EXPECT_EQ(streamed.Line(demo, 12)->longs(), 2);  // read_any skipf ##rdbyte_
  EXPECT_EQ(streamed.Line(demo, 22)->longs(), 2);  // wrlong x, ##$400
  EXPECT_EQ(streamed.Line(demo, 22)->address, 0x20);
  EXPECT_EQ(streamed.LabelAddress("Entry"), 0x30);
  ASSERT_EQ(streamed.branches.size(), 2u);
  EXPECT_TRUE(streamed.branches[1].execf);
}

// A file is cut into pieces of whole rows: a row may be longer than a
// read, or a piece, and the last may have no line end.
TEST(CompilerListingTest, RowsCutAcrossReads) {
  const std::string example = Fixture("reader/example.lst");
  const std::string row_end = "\n";
  // The row has an address and no code bytes, so it adds length without adding longs.
  const std::string long_comment =
      "00000                 | ' " + std::string(600'000, 'c') + row_end;
  // The first row start after the middle, so the long row goes in between two rows and splits
  // neither.
  const std::size_t at = example.find(row_end, example.size() / 2) + 1;
  const struct {
    const char* name;
    std::string text;
    std::size_t chunk;
  } cases[] = {
      {"the example, in large reads", example, 1 << 20},
      {"a row longer than a piece",
       example.substr(0, at) + long_comment + example.substr(at), 1 << 16},
      {"no last line end", example.substr(0, example.size() - 1), 5},
      {"blank rows only", "\n\n\n", 1},
      {"nothing", "", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CompilerListing whole = ReadCompilerListing(c.text);
    // Reading uses a Chunks up, so each of the two readers gets a fresh one.
    Chunks file(c.text, c.chunk);
    ExpectSameListing(ReadCompilerListing(file), whole);
    Chunks in_turn(c.text, c.chunk);
    ExpectSameListing(ReadCompilerListingInTurn(in_turn), whole);
  }
}

// A file that fails part-way fails the reading, with the file's own words.
TEST(CompilerListingTest, AReadThatFailsStopsTheReading) {
  const std::string text = Fixture("reader/example.lst");
  for (const bool in_turn : {false, true}) {
    // Reads of 64 bytes succeed until one would pass the middle of the text.
    Chunks file(text, 64, text.size() / 2);
    try {
      in_turn ? ReadCompilerListingInTurn(file) : ReadCompilerListing(file);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.cause(), "cannot read x.lst: Input/output error");
    }
  }
}

// The lines to keep handed over while the listing is read, on another
// thread, keep what the same lines given at the start keep.
TEST(CompilerListingTest, LinesHandedOverWhileReading) {
  const std::string text = Fixture("reader/table.lst");
  const CompilerListing given = ReadCompilerListing(
      text, {"sub/TABLE.SPIN2", {{5, 9}, {12, 13}, {24, 24}}});
  // The first case hands over overlapping ranges: 5 to 8 and 7 to 9 together are the 5 to 9 given
  // at the start.
  const struct {
    const char* name;
    std::vector<LineRange> kept;
    bool close_first;
  } cases[] = {
      {"as the reader goes", {{5, 8}, {7, 9}, {12, 13}, {24, 24}}, false},
      {"all before the reading", {{5, 9}, {12, 13}, {24, 24}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionFeed feed;
    // Here the feed is complete and closed before the reader thread exists.
    if (c.close_first) {
      for (const auto& [first, last] : c.kept) feed.Keep(first, last);
      feed.Close();
    }
    Chunks file(text, 16);
    // Written by the reader thread, and not touched here until join has returned.
    CompilerListing fed;
    std::thread reader([&] {
      fed = ReadCompilerListing(file, {"sub/TABLE.SPIN2", {}}, &feed);
    });
    if (!c.close_first) {
      for (const auto& [first, last] : c.kept) {
        // The pauses let the reader run ahead of the ranges. The result must not depend on how far
        // it gets.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        feed.Keep(first, last);
      }
      feed.Close();
    }
    reader.join();
    ASSERT_EQ(fed.source_file, 0);
    // Runs past the end of the file, where both listings must give null.
    for (std::int64_t line = 1; line <= 30; ++line) {
      const ListedLine* x = fed.Line(0, line);
      const ListedLine* y = given.Line(0, line);
      ASSERT_EQ(x == nullptr, y == nullptr) << line;
      if (x == nullptr) continue;
      EXPECT_EQ(x->bytes, y->bytes) << line;
      EXPECT_EQ(x->comment_hash, y->comment_hash) << line;
    }
    ASSERT_EQ(fed.branches.size(), given.branches.size());
    EXPECT_EQ(fed.LabelAddress("hub"), given.LabelAddress("hub"));
  }
}

// foreign_row is the number, from 1, of the first row that is not in the listing's form, and 0
// when there is none. "hello" is row 2 of its text.
TEST(CompilerListingTest, RowsOfNoListing) {
  EXPECT_EQ(
      ReadCompilerListing("00000 000             | DAT\nhello\n").foreign_row,
      2);
  // "g" is no hexadecimal digit, so the address column is not one.
  EXPECT_EQ(ReadCompilerListing("0000g 000             | x\n").foreign_row, 1);
  EXPECT_EQ(ReadCompilerListing("00000 000 0            \n").foreign_row, 1);
  // A Windows line end and rows before the first file are listing rows.
  const CompilerListing listing = ReadCompilerListing(
      "00000                 | \r\n"
      "00000                 | #line 1 \"a.spin2\"\r\n"
      "00000 000 00 00 00 00 |     nop ' x\r\n");
  EXPECT_EQ(listing.foreign_row, 0);
  // Four code bytes make one long.
  EXPECT_EQ(listing.Line(0, 1)->longs(), 1);
  // Blanks at the end and the carriage return do not count in the hash.
  EXPECT_EQ(listing.Line(0, 1)->comment_hash, ListingCommentHash("nop ' x  "));
}

TEST(CompilerListingTest, CommentsAndCode) {
  // A line without a comment hashes to 0.
  EXPECT_EQ(ListingCommentHash("  nop"), 0u);
  // Only the comment counts: the code before it differs here, and the hashes agree.
  EXPECT_EQ(ListingCommentHash("add x, ##4 ' ab"),
            ListingCommentHash("add x, BIG ' ab \r"));
  EXPECT_NE(ListingCommentHash("nop ' ab"), ListingCommentHash("nop ' ba"));
  // A brace comment leaves one space in its place, so with the blank on each side three remain;
  // the comment from the apostrophe on is cut.
  EXPECT_EQ(ListingCode("mov x, #1 {##} ' ab"), "mov x, #1   ");
  // An apostrophe inside a string starts no comment.
  EXPECT_EQ(ListingCode("byte \"it's\" ' ab"), "byte \"it's\" ");
  // Brace comments nest, and the outermost pair as a whole becomes one space.
  EXPECT_EQ(ListingCode("a {{ b { c } }} d"), "a   d");
}

}  // namespace
}  // namespace velmo
