#include "state/listing_recorder.h"

#include <gtest/gtest.h>

#include "support/test_run.h"

namespace velmo {
namespace {

TEST(ListingRecorderTest, ListingText) {
  struct Case {
    std::string_view line;
    std::size_t columns;
    const char* text;
  } cases[] = {
      {"        mov x, y  ' ab  ", 100, "mov x, y  ' ab"},
      // Tab stops are those of the whole line, indentation included.
      {"\tmov\tx ' a", 100, "mov     x ' a"},
      {"  \tmov\tx", 100, "mov     x"},
      {"label\tnop", 100, "label   nop"},
      {"a\x01"
       "b\x7f"
       "c\x1b[0m",
       100, "a?b?c?[0m"},
      // Eight bytes at a time: every byte below a space is shown as "?".
      {"abcdefg\x1fhijklmn\x20opq", 100, "abcdefg?hijklmn opq"},
      {"\xc3\xa9t\xc3\xa9", 100, "\xc3\xa9t\xc3\xa9"},  // bytes as they are
      {"    abcdefgh", 5, "abcde"},
      // A byte to show otherwise among the last few of a longer line.
      {"abcdefghij\x01k", 100, "abcdefghij?k"},
      {"abcdefghijk\tl", 100, "abcdefghijk     l"},
      {"abcdefghijklmnopq\x01r", 100, "abcdefghijklmnopq?r"},
      {"ab\tcdefghijklmnop", 100, "ab      cdefghijklmnop"},
      {"abcd    efgh", 6, "abcd"},  // cut among blanks, then trimmed
      {"ab\tcd", 4, "ab"},  // the tab passes the width: cut, then trimmed
      {"   ", 100, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListingText(c.line, c.columns), c.text) << c.line;
  }
  std::string text = "kept";
  EXPECT_EQ(AppendListingText(text, "\t  x", 100), 10u);
  EXPECT_EQ(text, "keptx");
}

// The cells of each row, one per annotation column.
std::string Cells(const ListingRecorder& listing, const ListingRow& row,
                  std::size_t columns) {
  std::string cells;
  for (std::size_t n = 0; n < columns; ++n) {
    cells.push_back(listing.Cell(row, n));
  }
  return cells;
}

TEST(ListingRecorderTest, RowsHoldTheMarksEachLineLeft) {
  TestRun run;
  run.StartListing();
  run.Feed({
      "'PathA          ''' a",                 // 1
      "'PathB          ''' b",                 // 2
      "        mov     x, y            ' a",   // 3
      "        mov     x, y            ' ab",  // 4: b's placeholders
      "        add     x, ##100000     ' a|",  // 5: two longs
      "        sub     x, #1           ' |",   // 6: b takes no part
      "        nop                     '  ",   // 7: spaces only, no row
      "        nop                     ' xb",  // 8: x is no label
      "        nop                     ' b|",  // 9: a mismatch, b skips
  });
  const ListingRecorder& listing = run.listing->recorder();
  const std::vector<ListingRow>& rows = listing.rows();
  ASSERT_EQ(rows.size(), 6u);
  const struct {
    std::int64_t line;
    int longs;
    const char* cells;
  } want[] = {{3, 1, " x "}, {4, 1, " xx"}, {5, 2, " x."},
              {6, 1, " . "}, {8, 1, "  x"}, {9, 1, "  ."}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].line, want[i].line) << i;
    EXPECT_EQ(rows[i].longs, want[i].longs) << i;
    EXPECT_EQ(Cells(listing, rows[i], 3), want[i].cells) << i;
  }
  EXPECT_EQ(listing.Text(rows[2]), "add     x, ##100000     ' a|");
  EXPECT_EQ(rows[2].indent, 8u);
}

TEST(ListingRecorderTest, MessagesAsStandardErrorShowsThem) {
  TestRun run;
  run.StartListing();
  run.Feed({"'PathA          ''' a", "        nop  ' a", "        nop  ' ax",
            "'''"});
  // The block end listed the block and let its rows and messages go.
  EXPECT_TRUE(run.listing->recorder().rows().empty());
  EXPECT_TRUE(run.listing->recorder().messages().empty());
  const std::string listing = run.Listing();
  EXPECT_NE(listing.find("\nSRC:3: error: No label for x\n"), std::string::npos)
      << listing;
}

}  // namespace
}  // namespace velmo
