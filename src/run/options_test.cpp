/*
 * Tests the command-line parser through one large table, the completion script against the option
 * table, and the colour decision. Each row of the large table gives the words, then either the
 * error expected or the sources and a function that checks the options concerned. The completion
 * test reads a real file from the source tree, so a new option row also needs its words in that
 * script.
 */
#include "run/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "run/usage.h"

namespace velmo {
namespace {

// The options a row expects, written as the differences from the defaults.
struct Row {
  std::vector<std::string> words;
  std::vector<std::string> sources;
  std::string error;
  // The default checks nothing, for rows that care only about sources or the error.
  void (*expect)(const Options&) = [](const Options&) {};
};

// The completion script offers the words of the options table.
TEST(OptionsTest, CompletionOffersTheTablesWords) {
  // If the file cannot be opened, the text is empty and the search below fails the test.
  std::ifstream file(VELMO_SOURCE_DIR "/packaging/completion/velmo");
  std::stringstream script;
  script << file.rdbuf();
  const std::string text = script.str();
  const std::size_t start = text.find("-W \"-");
  ASSERT_NE(start, std::string::npos);
  // The match begins at the "-W", so the next quote opens the word list, and the list runs up to
  // the quote after that.
  const std::size_t open = text.find('"', start) + 1;
  std::istringstream offered(text.substr(open, text.find('"', open) - open));
  std::string words;
  // Reading word by word evens out spaces and line breaks in the script, but the order still has
  // to match the table's. Each word gets a space after it, which is why one is added to the
  // expected text as well.
  for (std::string word; offered >> word;) words += word + " ";
  EXPECT_EQ(words, CompletionWords() + " ");
}

TEST(OptionsTest, Table) {
  // Values are compared as optionals, so an option that was never set fails its check instead of
  // being read.
  const Row rows[] = {
      {{}, {}, ""},
      {{"demo", "blink"}, {"demo", "blink"}, ""},
      {{"-q", "demo", "--quiet"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_TRUE(o.quiet); }},
      {{"-o", "out.vlm", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.output, "out.vlm"); }},
      {{"demo", "-oout.vlm"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.output, "out.vlm"); }},
      {{"--output=x.spin2", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.output, "x.spin2"); }},
      {{"--output", "x", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.output, "x"); }},
      // -o - writes to standard output and is quiet.
      {{"-o", "-", "demo"},
       {"demo"},
       "",
       [](const Options& o) {
         EXPECT_EQ(o.output, "-");
         // No -q is given here; Check sets quiet because the output goes to standard output.
         EXPECT_TRUE(o.quiet);
       }},
      {{"-c", "p2/VELMO.INI", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.config, "p2/VELMO.INI"); }},
      {{"--config=a.ini", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.config, "a.ini"); }},
      {{"--check", "-Werror", "demo"},
       {"demo"},
       "",
       [](const Options& o) {
         EXPECT_TRUE(o.check);
         EXPECT_TRUE(o.warnings_are_errors);
       }},
      {{"--max-messages=0", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.max_messages, 0); }},
      {{"--max-messages", "7", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.max_messages, 7); }},
      {{"demo"},
       {"demo"},
       "",
       [](const Options& o) {
         // Ties the default to the 100 that the help text promises.
         EXPECT_EQ(o.max_messages, 100);
         EXPECT_EQ(o.color, ColorChoice::kAuto);
       }},
      {{"--color=never"},
       {},
       "",
       [](const Options& o) { EXPECT_EQ(o.color, ColorChoice::kNever); }},
      {{"--color=always"},
       {},
       "",
       [](const Options& o) { EXPECT_EQ(o.color, ColorChoice::kAlways); }},
      {{"--color"},
       {},
       "",
       [](const Options& o) { EXPECT_EQ(o.color, ColorChoice::kAlways); }},
      {{"--color=never", "--color=auto"},
       {},
       "",
       [](const Options& o) { EXPECT_EQ(o.color, ColorChoice::kAuto); }},
      // Anywhere on the line; the first asked for wins.
      {{"demo", "--version", "-h"},
       {"demo"},
       "",
       [](const Options& o) {
         // The later -h finds a request already stored and leaves it alone.
         EXPECT_EQ(o.information, Information::kVersion);
       }},
      {{"demo", "--help"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.information, Information::kHelp); }},
      // "--" ends the options; "-" alone is a name.
      {{"--", "-x", "--help"}, {"-x", "--help"}, ""},
      {{"-", "./-x"}, {"-", "./-x"}, ""},
      {{"-x"}, {}, "unknown option -x (velmo --help lists them)"},
      {{"demo", "--HELP"},
       {},
       "unknown option --HELP (velmo --help lists them)"},
      {{"-Wall"}, {}, "unknown option -Wall (velmo --help lists them)"},
      {{"-o"}, {}, "-o needs a value"},
      {{"demo", "--config"}, {}, "--config needs a value"},
      {{"-o", "x", "a", "b"},
       {},
       "-o names the output of one source, and 2 are given"},
      {{"-o", "", "a"}, {}, "-o needs a file name"},
      // A listing file of its own for each source, or one stream for all.
      {{"--listing=x.lst", "demo", "sub/blink"},
       {},
       "--listing=x.lst names the listing of one source, and 2 are given"},
      {{"-l", "a", "b"}, {"a", "b"}, ""},
      {{"--listing=-", "a", "b"}, {"a", "b"}, ""},
      {{"--check", "-o", "-", "a"},
       {},
       "--check compares with a file, and -o - names none"},
      {{"--max-messages=-1"},
       {},
       "--max-messages takes a count of 0 or more, not \"-1\""},
      {{"--max-messages=1x"},
       {},
       "--max-messages takes a count of 0 or more, not \"1x\""},
      {{"--color=red"}, {}, "--color takes auto, always or never, not \"red\""},
      // The listing: beside the output, under a name, on standard output
      // (which keeps the console quiet); the last one counts.
      {{"-l", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.listing, ""); }},
      {{"demo", "--listing"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.listing, ""); }},
      {{"--listing=out/x.lst", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.listing, "out/x.lst"); }},
      {{"demo", "--listing=-"},
       {"demo"},
       "",
       [](const Options& o) {
         EXPECT_EQ(o.listing, "-");
         // Quiet follows from the listing's name alone, as it does for "-o -".
         EXPECT_TRUE(o.quiet);
       }},
      {{"-l", "--listing=a", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.listing, "a"); }},
      {{"--", "-l"},
       {"-l"},
       "",
       [](const Options& o) { EXPECT_FALSE(o.listing); }},
      {{"-L"}, {}, "unknown option -L (velmo --help lists them)"},
      {{"--listings"},
       {},
       "unknown option --listings (velmo --help lists them)"},
      {{"--listing=", "demo"},
       {},
       "--listing= needs a file name (--listing=- for standard output)"},
      {{"--listing=-", "-o", "-", "demo"},
       {},
       "-o - and --listing=- cannot both write standard output"},
      {{"--check", "-l", "demo"},
       {},
       "--check writes nothing, and a listing is a file to write"},
      // The compiler's listing to check against, with --check or alone.
      {{"--check", "--against=DEMO.lst", "demo"},
       {"demo"},
       "",
       [](const Options& o) {
         EXPECT_EQ(o.against, "DEMO.lst");
         // The two go together: --check is refused beside a listing to write, not beside one to
         // compare with.
         EXPECT_TRUE(o.check);
       }},
      {{"--against", "b/x.lst", "demo"},
       {"demo"},
       "",
       [](const Options& o) { EXPECT_EQ(o.against, "b/x.lst"); }},
      {{"--against=", "demo"}, {}, "--against needs the name of a listing"},
      {{"--against"}, {}, "--against needs a value"},
      {{"--against=x.lst", "-l", "demo"},
       {},
       "--against writes nothing, and a listing is a file to write"},
  };
  for (const Row& row : rows) {
    std::string words;
    // The words are joined so that a failure shows which command line it came from.
    for (const std::string& w : row.words) words += w + " ";
    const ParsedOptions parsed = ParseOptions(row.words);
    EXPECT_EQ(parsed.error, row.error) << words;
    // After an expected error the options are not looked at. That is why the row with "demo" and
    // "--HELP" lists no sources, although "demo" was stored before the error.
    if (!row.error.empty()) continue;
    EXPECT_EQ(parsed.options.sources, row.sources) << words;
    // The checks inside expect do not print the words themselves; the trace adds them.
    SCOPED_TRACE(words);
    row.expect(parsed.options);
  }
}

TEST(OptionsTest, ColourAsChosenAndOnlyAtATerminalForAuto) {
  struct Case {
    ColorChoice choice;
    bool terminal;
    std::string_view no_color;
    bool colour;
  };
  // The first three rows change one condition at a time for auto. The last two set the terminal
  // and NO_COLOR against the explicit choice, which must win.
  const Case cases[] = {
      {ColorChoice::kAuto, true, "", true},
      {ColorChoice::kAuto, true, "1", false},
      {ColorChoice::kAuto, false, "", false},
      {ColorChoice::kAlways, false, "1", true},
      {ColorChoice::kNever, true, "", false},
  };
  for (const Case& c : cases) {
    // The choice is a scoped enum, which has no stream output of its own, hence the cast to int.
    EXPECT_EQ(ColourWanted(c.choice, c.terminal, c.no_color), c.colour)
        << static_cast<int>(c.choice) << " " << c.terminal << " " << c.no_color;
  }
}

}  // namespace
}  // namespace velmo
