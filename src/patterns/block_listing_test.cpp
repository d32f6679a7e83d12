/*
 * Checks the listing from both ends: the hexadecimal and label helpers are called directly, while
 * the other tests feed a whole source through a `TestRun` and compare the text that comes out.
 * Such a test calls `StartListing` first, feeds its source, and then takes the text from
 * `Listing`. The last test has no fixed expectation: it builds sources from seeds, parses the
 * listing back into grid columns and variant lines, and requires the two to agree.
 */
#include "patterns/block_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "support/test_run.h"

namespace velmo {
namespace {

// Digits stand newest first, so the leftmost is the highest bit, and characters other than "0" and
// "1" take no place: "_0110" has four bits and gives $6. Leading zeros vanish, but a value of zero
// keeps one digit, even for empty input.
TEST(BlockListingTest, HexValue) {
  const struct {
    const char* digits;
    const char* hex;
  } cases[] = {
      {"", "$0"},
      {"0", "$0"},
      {"0000", "$0"},
      {"1", "$1"},
      {"01000", "$8"},
      {"_0110", "$6"},
      {"00___", "$0"},
      {"10000", "$10"},
      {"111111111111111111101_10", "$7FFFF6"},
      {"111111111111111111111111111111111", "$1FFFFFFFF"},
  };
  for (const auto& c : cases) {
    std::string hex;
    AppendHexValue(hex, c.digits);
    EXPECT_EQ(hex, c.hex) << c.digits;
  }
  // Past 64 bits, as a column far beyond the limit can be.
  std::string hex;
  // These are 68 binary digits, too many for the 64-bit path even though the first two are zeros,
  // so the digits are taken in fours: 0011 gives 3, fifteen groups of 1111 give F, and the closing
  // 1110 gives E.
  AppendHexValue(hex, "00_" + std::string(65, '1') + "0");
  EXPECT_EQ(hex, "$3FFFFFFFFFFFFFFFE");
}

TEST(BlockListingTest, LineLabel) {
  const struct {
    const char* text;
    const char* label;
  } cases[] = {
      {"entry   mov x, y", "entry"},
      {"entry", "entry"},
      {".loop   djnz x, #.loop", ".loop"},
      {"_start  nop", "_start"},
      {"mov x, y", "mov"},  // the caller asks only of unindented lines
      {"' comment", ""},
      {"{ block }", ""},
      {"", ""},
      {"9lives nop", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LineLabel(c.text), c.label) << c.text;
}

TEST(BlockListingTest, WorkedExample) {
  TestRun run;
  run.StartListing();
  run.Feed({"'PathA          ''' a", "'PathB          ''' b",
            "'PathC          ''' c", "        mov     x, y            ' ab",
            "        add     x, ##100000     ' a|",
            "        sub     x, #1           ' |bc",
            "        mov     y, x            ' a c", "'''"});
  EXPECT_EQ(run.Listing(),
            "SRC lines 1 to 8: SKIPF block, 5 of 32 longs\n"
            "\n"
            "line  abc\n"
            "   4  xx   mov     x, y            ' ab\n"
            "   5  x.   (## prefix long)\n"
            "   5  x.   add     x, ##100000     ' a|\n"
            "   6  .xx  sub     x, #1           ' |bc\n"
            "   7  x x  mov     y, x            ' a c\n"
            "\n"
            "a  PathA_ = %01000 = $8; runs 4, skips 1; SKIPF directly before "
            "line 4; highest bit 4, 27 of 32 free; PathA_0 = 4\n"
            "b  PathB_ = %_0110 = $6; runs 2, skips 2; SKIPF directly before "
            "line 4; highest bit 3, 28 of 32 free; PathB_0 = 2\n"
            "c  PathC_ = %00___ = $0; runs 2, skips 0; SKIPF directly before "
            "line 6; highest bit 1, 30 of 32 free; PathC_0 = 2\n"
            "\n"
            "' 3 skip patterns with 7 zero bits using 5 instruction longs\n"
            "' Code compression = 7/5 = 1.4\n"
            "' Warnings = 0\n"
            "' Errors = 0\n");
}

// A pattern that fills the instruction's reach leaves none of it free.
TEST(BlockListingTest, PatternThatFillsItsReach) {
  const struct {
    const char* marker;
    int longs;
    const char* bits;
  } cases[] = {
      {"''", 21, "highest bit 20, 1 of 22 free"},
      {"''", 22, "highest bit 21, 0 of 22 free"},
      {"''", 23, "highest bit 22, 1 beyond the 22 bits"},
      {"'''", 32, "highest bit 31, 0 of 32 free"},
      {"'''", 33, "highest bit 32, 1 beyond the 32 bits"},
  };
  for (const auto& c : cases) {
    TestRun run;
    run.StartListing();
    std::string source = std::string("'PathA ") + c.marker + " a\r\n";
    // The loop starts at 1 because the line after it adds the last long, the only one that names
    // the label. The newest digit is therefore 0, yet it still counts: the highest bit is the
    // number of digits less one, whatever their values, so 22 longs give bit 21 and fill the 22
    // bits exactly.
    for (int n = 1; n < c.longs; ++n) source.append("  nop ' |\r\n");
    source.append("  nop ' a\r\n").append(c.marker);
    run.Feed({source});
    const std::string listing = run.Listing();
    EXPECT_NE(listing.find(c.bits), std::string::npos)
        << c.marker << " " << c.longs << ":\n"
        << listing;
  }
}

TEST(BlockListingTest, ColourMarksOnlyTheMarks) {
  TestRun run;
  run.StartListing(true);
  run.Feed(
      {"'PathA          ''' a", "        nop  ' a", "        nop  ' |", "'''"});
  const std::string listing = run.Listing();
  EXPECT_NE(listing.find("   2  \x1b[32mx\x1b[0m  nop  ' a\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("   3  \x1b[2m.\x1b[0m  nop  ' |\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("\na  PathA_ = %10 = $2;"), std::string::npos);
}

TEST(BlockListingTest, GapWithMarksAfterItHasItsSign) {
  TestRun run;
  run.StartListing();
  // c: a gap at line 5, marked again at 6; b: none at 7, where no mark follows.
  run.Feed({"'va ''' a", "'vb ''' b", "'vc ''' c", " nop ' abc",
            " add x,#1 ' a|", " sub x,#1 ' ab|", " mov x,#2 ' a", "'''"});
  const std::string listing = run.Listing();
  EXPECT_NE(listing.find("   4  xxx  nop ' abc\n"
                         "   5  x.!  add x,#1 ' a|\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("   7  x    mov x,#2 ' a\n"
                         "! no mark: the annotation ends before this column, "
                         "but marks follow, so the pattern takes no bit for "
                         "this long and every later bit moves\n\n"),
            std::string::npos)
      << listing;
}

TEST(BlockListingTest, BlockWithoutLabelledColumnHasNoGrid) {
  TestRun run;
  run.StartListing();
  // The label is declared, but the only annotation is "|", which names no label, so the result has
  // no variants and the listing goes from the heading straight to the messages.
  run.Feed({"'PathA          ''' a", "        nop  ' |", "'''"});
  const std::string listing = run.Listing();
  // The 18 characters are the length of "\n' 1 skip patterns", which cuts off the rest of the
  // statistics. If the text is not found, the sum wraps round to 17 and the comparison fails.
  EXPECT_EQ(listing.substr(0, listing.find("\n' 1 skip") + 18),
            "SRC lines 1 to 3: SKIPF block: no column has a label, so it "
            "writes no constant\n"
            "SRC:1: note: label a (PathA) owns no column: no constant is "
            "written for it\n\n' 1 skip patterns");
}

TEST(BlockListingTest, MessagesOfNoBlockStandWhereTheyCome) {
  TestRun run;
  run.StartListing();
  run.Feed({"'Bad ''' -", "'PathA ''' a", "  nop ' a", "'''", "'Worse ''' -"});
  // Not kept: written as they come.
  EXPECT_TRUE(run.listing->recorder().messages().empty());
  const std::string listing = run.Listing();
  EXPECT_TRUE(
      listing.starts_with("SRC:1: error: Not alphanumeric -\n"
                          "SRC lines 2 to 4: SKIPF block"))
      << listing;
  // The second message comes after the block has closed, so it follows the blank line that ends
  // the block and precedes the statistics.
  EXPECT_NE(listing.find("PathA_0 = 1\n\nSRC:5: error: Not alphanumeric -\n"
                         "' 1 skip patterns"),
            std::string::npos)
      << listing;
}

// A small deterministic generator of annotated blocks.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : state_(seed) {}
  // Gives 0 to n - 1; n must not be 0. The unsigned arithmetic wraps modulo 2^32, so a seed gives
  // the same source on every platform. The low eight bits are dropped because in such a generator
  // they repeat after short periods.
  std::uint32_t Next(std::uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }

  std::vector<std::string> Source() {
    std::vector<std::string> lines;
    const int blocks = 1 + static_cast<int>(Next(3));
    for (int b = 0; b < blocks; ++b) AddBlock(lines, b);
    return lines;
  }

 private:
  void AddBlock(std::vector<std::string>& lines, int b) {
    const bool skipf = Next(2) == 0;
    const std::string marker = skipf ? "'''" : "''";
    // One to six labels, from "a" up to "abcXY0". The digit among them matters to `ReadListing`,
    // since its variant line begins like a numbered row.
    const std::string labels = std::string("abcXY09").substr(0, 1 + Next(6));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      lines.push_back("'Path" + std::to_string(b) + labels[i] + "      " +
                      marker + " " + labels[i]);
    }
    // This counts lines, not longs: a line with "##" takes more than one row of the grid.
    const int longs = 1 + static_cast<int>(Next(skipf ? 30 : 20));
    for (int l = 0; l < longs; ++l) lines.push_back(InstructionLine(labels));
    // Drawn independently of the opening marker, so a block may close with the other one.
    lines.push_back(Next(2) == 0 ? "'''" : "''");
  }

  std::string InstructionLine(const std::string& labels) {
    static const char* const kCode[] = {"mov     x, y", "add     x, ##100000",
                                        "wrlong  ##1, ##$8000", "label   nop"};
    // About a quarter of the lines are unindented, which is what lets the variant line of an EXECF
    // block name a label as its jump target.
    std::string line = Next(4) == 0 ? "" : "        ";
    line.append(kCode[Next(4)]).append("    ' ");
    // Each label in its own column, or skipping, or taking no part; now
    // and then an annotation cut short or a stray character.
    const std::size_t width = labels.size() - Next(2);
    // Of ten draws, five give the label, three a skip and two a blank. A label that is never drawn
    // in its column leaves the block with fewer variants than declarations, or with none.
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint32_t pick = Next(10);
      line.push_back(pick < 5 ? labels[i] : pick < 8 ? '|' : ' ');
    }
    if (Next(12) == 0) line.push_back('q');
    return line;
  }

  std::uint32_t state_;
};

struct ListedVariant {
  std::string value;  // the digits as the constant writes them
  int runs;
  int count;  // -1 when the block writes no count constant
};

struct ListedBlock {
  std::vector<std::string> grid;  // each variant's column, top down
  std::vector<ListedVariant> variants;
};

// Gives -1 when the key is absent. When it is present a number must follow, or `std::stoi` throws.
int NumberAfter(const std::string& line, const std::string& key) {
  const std::size_t at = line.find(key);
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size()));
}

// The blocks of a listing, as a reader takes them in.
std::vector<ListedBlock> ReadListing(const std::string& listing) {
  std::vector<ListedBlock> blocks;
  std::istringstream in(listing);
  std::string line;
  std::size_t marks_at = 0;
  std::size_t variants = 0;
  while (std::getline(in, line)) {
    if (line.starts_with("SRC lines ")) {
      blocks.emplace_back();
    } else if (line.find("line  ") != std::string::npos && !blocks.empty() &&
               blocks.back().grid.empty()) {
      // For "line  abc" the marks start at offset 6 and there are three variants; the rows below
      // use the same offsets.
      marks_at = line.find("line  ") + 6;
      variants = line.size() - marks_at;
      blocks.back().grid.assign(variants, "");
    } else if (line.size() > 3 && IsAlphanumeric(line[0]) &&
               line.substr(1, 2) == "  " &&
               line.find(" = %") != std::string::npos) {
      const std::size_t value = line.find(" = %") + 4;
      const std::size_t end = line.find(" = $", value);
      // The count constant, where there is one, is the last part of the line. Searching from the
      // last "; " on keeps the earlier " = " signs out, and a line that ends with its free bits
      // instead gives -1.
      const std::size_t count = line.rfind("; ");
      blocks.back().variants.push_back(
          {line.substr(value, end - value), NumberAfter(line, "; runs "),
           line.find("_0 = ", count) == std::string::npos
               ? -1
               : NumberAfter(line.substr(count), " = ")});
    } else if (!line.empty() && (line[0] == ' ' || IsAsciiDigit(line[0]))) {
      // Variant lines have to be recognised before this branch, since one for label "0" also
      // starts with a digit. Messages start with "SRC:", statistics with an apostrophe and the gap
      // legend with "!", so none of them is taken for a row.
      for (std::size_t v = 0; v < variants; ++v) {
        // Rows lose their trailing blanks when written, so a column past the end of the line reads
        // as blank.
        const char mark = marks_at + v < line.size() ? line[marks_at + v] : ' ';
        blocks.back().grid[v].push_back(mark);
      }
    }
  }
  return blocks;
}

// Reading down a variant's column from its first mark, "x" for 0 and "."
// for 1, blanks passed over, gives its constant's digits from bit 0 up;
// its "x" marks are its run count and its count constant.
TEST(BlockListingTest, ColumnsReadDownGiveTheConstants) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    Generator generator(seed);
    const std::vector<std::string> source = generator.Source();
    TestRun run;
    run.StartListing();
    std::string& file = run.fs.files["SRC"];
    for (const std::string& line : source) file.append(line).append("\r\n");
    LineReader reader(run.fs.OpenForReading("SRC"));
    ReadSource(run.state, reader);
    const std::string listing = run.Listing();

    for (const ListedBlock& block : ReadListing(listing)) {
      // A block without a labelled column has neither grid nor variants and passes as 0 and 0. A
      // mismatch stops the test, because the loop below indexes the grid by variant.
      ASSERT_EQ(block.grid.size(), block.variants.size()) << listing;
      for (std::size_t v = 0; v < block.variants.size(); ++v) {
        std::string read_down;
        int executed = 0;
        for (const char mark : block.grid[v]) {
          if (mark == 'x' || mark == '.') read_down.push_back(mark);
          executed += mark == 'x';
        }
        std::string bits;
        for (const char digit : block.variants[v].value) {
          // Inserting at the front turns the newest-first digits into top-down order: "01000"
          // becomes "xxx.x", as column a reads in the worked example.
          if (digit != '_') bits.insert(bits.begin(), digit == '0' ? 'x' : '.');
        }
        EXPECT_EQ(read_down, bits) << "seed " << seed << "\n" << listing;
        EXPECT_EQ(executed, block.variants[v].runs) << "seed " << seed;
        if (block.variants[v].count >= 0) {
          EXPECT_EQ(executed, block.variants[v].count) << "seed " << seed;
          ++checked;
        }
      }
    }
  }
  // Without this, a change of format that `ReadListing` no longer recognises would leave the loops
  // with nothing to compare, and the test would still pass.
  EXPECT_GT(checked, 300);  // the listings were read, count constants too
}

}  // namespace
}  // namespace velmo
