#include "web/page_run.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {
namespace {

using namespace std::string_literals;

const std::string kBlock =
    "'A              ''' a\n"
    "'B              ''' b\n"
    "        mov x, y        ' ab\n"
    "        add x, #1       ' |b\n"
    "'       sub x, #1       ' a|\n"
    "'''\n";

TEST(PageRunTest, TurnMarkRewritesTheAnnotationInPlace) {
  struct Case {
    std::string source;
    std::int64_t line, label_line;
    char label;
    std::string turned;  // empty: the mark cannot be turned
  } cases[] = {
      {kBlock, 4, 3, 'a', "        add x, #1       ' ab\n"},
      {kBlock, 3, 3, 'b', "        mov x, y        ' a|\n"},
      // A commented-out line counts, and is turned as it is read.
      {kBlock, 5, 3, 'b', "'       sub x, #1       ' ab\n"},
      // CR line ends, and a NUL byte, which no line holds.
      {"'A ''' a\r x\0 ' a\r y ' |\r'''\r"s, 3, 2, 'a', " y ' a\r"},
      {"'A ''' a\r x\0 ' a\r y ' |\r'''\r"s, 2, 2, 'a', " x\0 ' |\r"s},
      // No mark of the label's column on the line, no such line.
      {kBlock, 1, 3, 'a', ""},
      {kBlock, 40, 3, 'a', ""},
      // Not the label's column: a second "a" on a line is no mark.
      {"'A ''' a\n x ' a|\n y ' |a\n"s, 3, 2, 'a', " y ' aa\n"},
      {"\xff\xfe'\0A\0"s, 1, 1, 'a', ""},
  };
  for (const Case& c : cases) {
    std::string source = c.source;
    const bool turned = TurnMark("", source, c.line, c.label_line, c.label);
    EXPECT_EQ(turned, !c.turned.empty()) << c.source << " line " << c.line;
    if (!turned) {
      EXPECT_EQ(source, c.source);
      continue;
    }
    EXPECT_EQ(source.size(), c.source.size());
    EXPECT_NE(source.find(c.turned), std::string::npos)
        << source << " line " << c.line;
  }
}

TEST(PageRunTest, RunForPageGivesWhatTheRunWrote) {
  const PageRun run = RunForPage("", kBlock, "demo.spin2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, 27), "Input  file = DEMO.SPIN2\nOu");
  EXPECT_EQ(run.output_name, "DEMO.VLM");
  EXPECT_TRUE(run.output.starts_with("A_\t\t=\t%010\r\nB_\t\t=\t%100\r\n"))
      << run.output;
  EXPECT_TRUE(run.err.starts_with("demo.spin2:5: note: commented-out line"))
      << run.err;
  EXPECT_NE(run.listing.find("\nline  ab\n   3  xx          mov x, y"),
            std::string::npos)
      << run.listing;
}

}  // namespace
}  // namespace velmo
