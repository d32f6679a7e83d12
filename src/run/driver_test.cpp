#include "run/driver.h"

#include <gtest/gtest.h>

#include <regex>

#include "base/failure.h"
#include "support/memory_platform.h"

namespace velmo {
namespace {

struct Result {
  ExitStatus status;
  std::string out, err;
};

class DriverTest : public testing::Test {
 protected:
  DriverTest() { fs_.files["VELMO.INI"] = ""; }

  Result Run(std::vector<std::string> arguments,
             std::deque<std::string> answers = {}) {
    console_.answers = std::move(answers);
    const ExitStatus status = RunVelmo(arguments, fs_, console_);
    return {status, console_.out, console_.err};
  }

  MemoryFileSystem fs_;
  MemoryConsole console_;
};

constexpr const char* kCounts = "Warnings = 0 \nErrors = 0 \n";

TEST_F(DriverTest, EmptySource) {
  fs_.files["DEMO.SPIN2"] = "";
  const Result r = Run({"demo"});
  EXPECT_EQ(r.status, ExitStatus::kCompleted);
  EXPECT_EQ(r.out, std::string("Input  file = DEMO.SPIN2\n"
                               "Output file = DEMO.VLM\n") +
                       kCounts);
  EXPECT_EQ(fs_.files["DEMO.VLM"],
            "' 0 skip patterns with 0 zero bits using 0 instruction longs\r\n"
            "' Code compression = 0/0 = 0\r\n' Warnings = 0\r\n"
            "' Errors = 0\r\n");
}

TEST_F(DriverTest, HelpAndVersion) {
  fs_.files.clear();  // no settings file is needed for these
  const std::regex usage(
      "velmo writes the skip-pattern constants [^]*"
      "usage: velmo \\[-l \\| --listing\\[=FILE\\]\\] \\[SOURCE\\][^]*"
      "VELMO.INI[^]*--listing=FILE[^]*"
      "Exit status[^]*man velmo[^]*\n");
  const std::regex version("velmo [0-9]+\\.[0-9]+\\.[0-9]+\n");
  for (const auto& [argument, text] :
       {std::pair{"--help", &usage}, std::pair{"-h", &usage},
        std::pair{"--version", &version}}) {
    console_ = MemoryConsole();
    const Result r = Run({argument, "demo"});
    EXPECT_EQ(r.status, ExitStatus::kCompleted) << argument;
    EXPECT_TRUE(std::regex_match(r.out, *text)) << argument << ": " << r.out;
    EXPECT_EQ(r.err, "") << argument;
  }
  EXPECT_TRUE(fs_.files.empty());
}

TEST_F(DriverTest, OnlyTheWholeFirstArgumentAsksForHelp) {
  // Anything else names a source, "--x" and "--help" second included.
  fs_.files["--X.SPIN2"] = "";
  EXPECT_EQ(Run({"--x"}).status, ExitStatus::kCompleted);
  EXPECT_TRUE(fs_.files.count("--X.VLM"));
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{
           {"demo", "--help"}, {"--helpx"}, {"-H"}, {"--VERSION"}}) {
    console_ = MemoryConsole();
    const Result r = Run(arguments);
    EXPECT_EQ(r.status, ExitStatus::kStopped) << arguments[0];
    EXPECT_EQ(r.err, "Input file not found\n") << arguments[0];
  }
}

TEST_F(DriverTest, PromptDialogue) {
  fs_.files["demo.SPIN2"] = "";
  const Result r = Run({}, {"", "a,b", "demo"});
  EXPECT_EQ(r.status, ExitStatus::kCompleted);
  EXPECT_EQ(r.out, std::string("Source input file? Source input file? "
                               "Redo from start\nSource input file? "
                               "Input  file = demo.SPIN2\n"
                               "Output file = demo.VLM\n") +
                       kCounts);
  EXPECT_TRUE(fs_.files.count("demo.VLM"));
}

TEST_F(DriverTest, OutputBesideTheSource) {
  // From the command line and from the prompt alike; a dot in a directory
  // is no type.
  fs_.files["my.proj/foo.spin2"] = "";
  fs_.files["MY.PROJ/FOO.SPIN2"] = "";
  fs_.files["MY.VLM"] = "unrelated";
  EXPECT_EQ(Run({"my.proj/foo.spin2"}).status, ExitStatus::kCompleted);
  EXPECT_TRUE(fs_.files.count("MY.PROJ/FOO.VLM"));
  console_ = MemoryConsole();
  EXPECT_EQ(Run({}, {"my.proj/foo.spin2"}).status, ExitStatus::kCompleted);
  EXPECT_TRUE(console_.out.ends_with("Output file = my.proj/foo.VLM\n" +
                                     std::string(kCounts)))
      << console_.out;
  EXPECT_TRUE(fs_.files.count("my.proj/foo.VLM"));
  EXPECT_EQ(fs_.files["MY.VLM"], "unrelated");
}

TEST_F(DriverTest, PromptAtEndOfInput) {
  const Result r = Run({}, {""});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(r.out, "Source input file? Source input file? ");
  EXPECT_EQ(r.err, "\nInput past end of file in standard input\n");
}

TEST_F(DriverTest, StoppedRuns) {
  struct Case {
    std::map<std::string, std::string> files;
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{}, {"demo"}, "\nFile not found in VELMO.INI\n"},
      {{{"VELMO.INI", "x\r\nname.column = 1e6\r\n"}, {"DEMO.SPIN2", ""}},
       {"demo"},
       "\nOverflow in line 2 of VELMO.INI\n"},
      {{{"VELMO.INI", ""}}, {"demo"}, "Input file not found\n"},
      {{{"VELMO.INI", ""}, {"DEMO.VLM", "keep"}},
       {"demo.vlm"},
       "Output file would overwrite input file\n"},
      {{{"VELMO.INI", "output.type ="}, {".X", ""}},
       {".x"},
       "\nBad file name or number\n"},
      {{{"VELMO.INI", ""}, {"DEMO.SPIN2", "a\r\n" + std::string(40000, 'x')}},
       {"demo"},
       "\nIllegal function call in line 2 of DEMO.SPIN2\n"},
      // After a block end the source is the place again.
      {{{"VELMO.INI", ""},
        {"DEMO.SPIN2",
         "'A ''' a\r\n nop 'a\r\n'''\r\n" + std::string(40000, 'x')}},
       {"demo"},
       "\nIllegal function call in line 4 of DEMO.SPIN2\n"},
  };
  for (Case& c : cases) {
    fs_.files = c.files;
    console_ = MemoryConsole();
    const Result r = Run(c.arguments);
    EXPECT_EQ(r.status, ExitStatus::kStopped) << c.err;
    EXPECT_EQ(r.err, c.err);
    for (const auto& [name, bytes] : c.files) {
      EXPECT_EQ(fs_.files[name], bytes) << "input changed: " << name;
    }
  }
}

TEST_F(DriverTest, StatusTellsErrorsFromSuccess) {
  struct Case {
    std::string source;
    ExitStatus status;
  } cases[] = {
      {"", ExitStatus::kCompleted},
      {"'A ''' a\r\n nop ' a\r\n nop 'a\r\n'''\r\n",
       ExitStatus::kCompleted},  // a warning
      {"'A ''' a\r\n nop 'b\r\n'''\r\n",
       ExitStatus::kCompletedWithErrors},  // an error
  };
  for (const Case& c : cases) {
    fs_.files = {{"VELMO.INI", ""}, {"DEMO.SPIN2", c.source}};
    EXPECT_EQ(Run({"demo"}).status, c.status) << c.source;
    EXPECT_TRUE(fs_.files.count("DEMO.VLM")) << "the output is written";
  }
}

TEST_F(DriverTest, DiagnosticsAlsoGoToStandardError) {
  const std::string block =
      "'A ''' a\r\n nop '|\r\n nop ' \r\n nop 'a\r\n nop 'b\r\n'''\r\n";
  struct Case {
    std::string settings, source_name, source;
    std::string err;
  } cases[] = {
      {"", "DEMO.SPIN2", block,
       "DEMO.SPIN2:4: warning: 0 after space for A\n"
       "DEMO.SPIN2:5: error: No label for b\n"},
      {"show.warnings = 0", "DEMO.SPIN2", block,
       "DEMO.SPIN2:5: error: No label for b\n"},
      // The name as the console shows it, directory and all.
      {"", "SRC/DEMO.SPIN2", "\r\n'A ''' a\r\n'B ''' a\r\n",
       "SRC/DEMO.SPIN2:3: error: Duplicated a\n"},
      // What was found before a run stops comes before the report.
      {"", "DEMO.SPIN2", block + std::string(40000, 'x'),
       "DEMO.SPIN2:4: warning: 0 after space for A\n"
       "DEMO.SPIN2:5: error: No label for b\n"
       "\nIllegal function call in line 7 of DEMO.SPIN2\n"},
  };
  for (const Case& c : cases) {
    // The line without annotation would get a note; notes are tried below.
    fs_.files = {{"VELMO.INI", "show.notes = 0\r\n" + c.settings},
                 {c.source_name, c.source}};
    console_ = MemoryConsole();
    const std::string argument =
        c.source_name.substr(0, c.source_name.find('.'));
    EXPECT_EQ(Run({argument}).err, c.err) << c.settings << c.source_name;
  }
}

TEST_F(DriverTest, SettingsNotes) {
  struct Case {
    std::string settings;
    std::string err;
  } cases[] = {
      {"show.bit = 1",
       "VELMO.INI:1: note: unknown key show.bit (show.bits?)\n"},
      {"Show_Warnings = 0",
       "VELMO.INI:1: note: unknown key Show_Warnings (show.warnings?)\n"},
      {"tab.szie = 4", "VELMO.INI:1: note: unknown key tab.szie (tab.size?)\n"},
      {"colour = blue", "VELMO.INI:1: note: unknown key colour\n"},
      {"show.bits = on",
       "VELMO.INI:1: note: show.bits = on reads as 0: the switch is off; "
       "write 1 to turn it on\n"},
      {"\r\nSHOW.STATISTICS = yes",
       "VELMO.INI:2: note: show.statistics = yes reads as 0: the switch is "
       "off; write 1 to turn it on\n"},
      {"show.bits = 1 please",
       "VELMO.INI:1: note: show.bits = 1 please reads as 1: the switch is on; "
       "write 0 to turn it off\n"},
      {"tab.size = 17 columns",
       "VELMO.INI:1: note: tab.size = 17 columns reads as 17; write the "
       "number alone\n"},
      {"bits.column = far",
       "VELMO.INI:1: note: bits.column = far reads as 0; "
       "write the number alone\n"},
      {"tab.size = 4\r\nx\r\ntab.size = 2",
       "VELMO.INI:3: note: tab.size is set again: this line wins over line "
       "1\n"},
      // Written as numbers are, with a type character or blanks: no note.
      {"tab.size = 8%\r\nname.column = &H1\r\nbits.column = 72.5 \r\n"
       "show.bits = 1 0\r\nequal.column = 1E1",
       ""},
      // show.notes as the whole file leaves it.
      {"show.bit = 1\r\nshow.notes = 0", ""},
      {"show.notes = 0\r\nshow.bit = 1\r\nshow.notes = 1",
       "VELMO.INI:2: note: unknown key show.bit (show.bits?)\n"
       "VELMO.INI:3: note: show.notes is set again: this line wins over line "
       "1\n"},
      // Comments, blank lines and text values are passed over.
      {"\r\n   \r\nA comment without an equals sign\r\n"
       "= a value without a key\r\n' comment.string = ;\r\n"
       "The tab size = the width\r\nname.suffix = on\r\n",
       ""},
  };
  for (const Case& c : cases) {
    fs_.files = {{"VELMO.INI", c.settings}, {"DEMO.SPIN2", ""}};
    console_ = MemoryConsole();
    const Result r = Run({"demo"});
    EXPECT_EQ(r.err, c.err) << c.settings;
    EXPECT_EQ(r.status, ExitStatus::kCompleted) << c.settings;
  }
}

TEST_F(DriverTest, SettingsNotesComeBeforeThePrompt) {
  fs_.files = {{"VELMO.INI", "show.bit = 1"}};
  Run({}, {});
  EXPECT_EQ(console_.both,
            "VELMO.INI:1: note: unknown key show.bit (show.bits?)\n"
            "Source input file? \nInput past end of file in standard input\n");
}

TEST_F(DriverTest, Spin2Notes) {
  const std::string open = "'A ''' a\r\n nop 'a\r\n";
  const std::string close = "'''\r\n";
  struct Case {
    std::string settings, source, err;
  } cases[] = {
      // Commented-out lines that still count.
      {"", open + "' nop 'a\r\n" + close,
       "DEMO.SPIN2:3: note: commented-out line counts 1 long in the "
       "patterns, but a compiler emits none for it: remove the annotation or "
       "the comment marker\n"},
      {"", open + "\t' mov x, ##5 '|\r\n" + close,
       "DEMO.SPIN2:3: note: commented-out line counts 2 longs in the "
       "patterns, but a compiler emits none for them: remove the annotation "
       "or the comment marker\n"},
      // Instructions without annotations.
      {"", open + " add x, #1\r\n\tsub x, #1 ' (plain comment)\r\n" + close,
       "DEMO.SPIN2:3: note: instruction without an annotation: a compiler "
       "emits it, but the patterns count no long for it, so every later bit "
       "moves; annotate it\n"
       "DEMO.SPIN2:4: note: instruction without an annotation: a compiler "
       "emits it, but the patterns count no long for it, so every later bit "
       "moves; annotate it\n"},
      {"", open + " debug(udec(x))\r\n" + close,
       "DEMO.SPIN2:3: note: debug() without an annotation emits a long only "
       "in a debug build: the patterns fit the build without debugging\n"},
      // A closing line with more than its marker.
      {"", "'A '' a\r\n nop 'a\r\n'' Returns the sum\r\n nop 'a\r\n''\r\n",
       "DEMO.SPIN2:3: note: this line closed the block: it begins with the "
       "marker '' (a comment that begins so, such as '' text, ends a "
       "block)\n"},
      // The marker and blanks only: no text behind it.
      {"", "'A '' a\r\n nop 'a\r\n'' \t\r\n", ""},
      // Block ends.
      {"", "'A ''' a\r\n'B ''' b\r\n nop 'a\r\n" + close,
       "DEMO.SPIN2:2: note: label b (B) owns no column: no constant is "
       "written for it\n"},
      {"", "'Path '' a\r\n nop 'a\r\n''\r\n'path '' a\r\n nop 'a\r\n''\r\n",
       "DEMO.SPIN2:6: note: constant path_ is the same Spin2 name as Path_, "
       "written at line 3 (Spin2 names ignore case)\n"},
      {"name.prefix = 9", "'A '' a\r\n nop 'a\r\n''\r\n",
       "DEMO.SPIN2:3: note: constant 9A_ is not a Spin2 name: a name begins "
       "with a letter or _\n"},
      {"name.suffix =", "'Org '' a\r\n nop 'a\r\n''\r\n",
       "DEMO.SPIN2:3: note: constant Org is not a Spin2 name: it is a "
       "reserved word\n"},
      {"name.suffix = -x", "'A '' a\r\n nop 'a\r\n''\r\n",
       "DEMO.SPIN2:3: note: constant A-x is not a Spin2 name: a name holds "
       "only letters, digits and _\n"},
      // Passed over: comment lines, directives, a label alone, a blank line,
      // the closing marker alone.
      {"",
       open + "' a comment\r\n        ' an indented comment\r\nloop\r\n" +
           " org\r\n\tres 1\r\n fit 496\r\n orgh\r\n  #ifdef X\r\n   \r\n" +
           " ORG\r\n\tRES 1\r\n" + close,
       ""},
  };
  for (const Case& c : cases) {
    std::string output;
    for (const bool notes : {true, false}) {
      fs_.files = {
          {"VELMO.INI", (notes ? "" : "show.notes = 0\r\n") + c.settings},
          {"DEMO.SPIN2", c.source}};
      console_ = MemoryConsole();
      const Result r = Run({"demo"});
      EXPECT_EQ(r.err, notes ? c.err : "") << c.source;
      EXPECT_EQ(r.status, ExitStatus::kCompleted) << c.source;
      // Notes change nothing else.
      if (notes) output = fs_.files["DEMO.VLM"];
      EXPECT_EQ(fs_.files["DEMO.VLM"], output) << c.source;
    }
  }
}

TEST_F(DriverTest, StoppedRunLeavesTheOldOutput) {
  fs_.files["DEMO.SPIN2"] = "";
  fs_.files["DEMO.VLM"] = "old";
  fs_.write_budget = 20;
  Result r = Run({"demo"});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(r.err, "\nDisk full in DEMO.VLM\n");
  EXPECT_EQ(fs_.files["DEMO.VLM"], "old");

  // Standard output fails as the counts are shown, after the last line of
  // the output file is written.
  fs_.write_budget.reset();
  console_ = MemoryConsole();
  fs_.files.erase("DEMO.VLM");
  console_.out_fails = true;
  r = Run({"demo"});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(r.err, "\nDisk full in standard output\n");
  EXPECT_EQ(fs_.files.count("DEMO.VLM"), 0u);
}

TEST_F(DriverTest, NameWithNulNamesNoFile) {
  fs_.files["A.B"] = "";
  fs_.files["A"] = "";
  for (const std::string& answer :
       {std::string("A.B\0C", 5), std::string("A\0.B", 4)}) {
    console_ = MemoryConsole();
    const Result r = Run({}, {answer});
    EXPECT_EQ(r.status, ExitStatus::kStopped);
    EXPECT_EQ(r.err, "Input file not found\n");
  }
  MemoryFileSystem fs;
  try {
    fs.CreateForWriting(std::string("A\0B", 3));
    FAIL();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Bad file name");
  }
}

TEST_F(DriverTest, ReadFailuresMidway) {
  // The source is read in one go: a fault past its first bytes stops the
  // run whatever line it falls in.
  fs_.files["DEMO.SPIN2"] = "'A ''' a\r\n nop 'a\r\n'''\r\n";
  fs_.read_fault_at = 5;
  Result r = Run({"demo"});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(r.err, "\nPath/File access error in DEMO.SPIN2\n");

  console_ = MemoryConsole();
  fs_.read_fault_is_out_of_memory = true;
  r = Run({"demo"});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(r.err, "\nOut of string space in DEMO.SPIN2\n");

  // Any other exception stops the run as a failure does: reported, the old
  // output kept, the status 2.
  console_ = MemoryConsole();
  fs_.files["DEMO.VLM"] = "old";
  fs_.read_fault_is_out_of_memory = false;
  fs_.read_fault_is_unexpected = true;
  r = Run({"demo"});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(r.err, "\nvector in DEMO.SPIN2\n");
  EXPECT_EQ(fs_.files["DEMO.VLM"], "old");
}

TEST(CommandArgumentsTest, WordsAfterTheName) {
  const char* words[] = {"velmo", "demo", "x", nullptr};
  EXPECT_EQ(CommandArguments(3, words),
            (std::vector<std::string>{"demo", "x"}));
  EXPECT_EQ(CommandArguments(1, words), std::vector<std::string>{});
  // A process started with no words at all, not even its name.
  const char* none[] = {nullptr};
  EXPECT_EQ(CommandArguments(0, none), std::vector<std::string>{});
}

TEST_F(DriverTest, KeyWaitOnlyAtATerminal) {
  fs_.files.clear();
  console_.interactive = true;
  const Result r = Run({"demo"});
  EXPECT_EQ(r.err,
            "\nFile not found in VELMO.INI\n"
            "Hit any key to return to system\n");
  EXPECT_EQ(console_.keys_waited, 1);
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

constexpr const char* kBlock =
    "'PathA ''' a\r\n'PathB ''' b\r\n  mov x, y ' ab\r\n  nop ' a|\r\n'''\r\n";

TEST_F(DriverTest, ListingBesideTheOutputChangesNothingElse) {
  fs_.files["DEMO.SPIN2"] = kBlock;
  const Result plain = Run({"demo"});
  const std::string output = fs_.files["DEMO.VLM"];
  console_ = MemoryConsole();
  const Result listed = Run({"demo", "-l"});
  EXPECT_EQ(listed.status, plain.status);
  EXPECT_EQ(listed.out, plain.out);
  EXPECT_EQ(listed.err, plain.err);
  EXPECT_EQ(fs_.files["DEMO.VLM"], output);
  EXPECT_TRUE(fs_.files["DEMO.LST"].starts_with(
      "DEMO.SPIN2 lines 1 to 5: SKIPF block, 2 of 32 longs\n"));

  // A prompt answer in lower case gives a listing name in lower case.
  console_ = MemoryConsole();
  fs_.files["demo.SPIN2"] = kBlock;
  EXPECT_EQ(Run({"--listing"}, {"demo"}).status, ExitStatus::kCompleted);
  EXPECT_EQ(fs_.files.count("demo.lst"), 1u);
}

TEST_F(DriverTest, ListingOnStandardOutputKeepsTheConsoleOffIt) {
  fs_.files["DEMO.SPIN2"] = kBlock;
  const Result plain = Run({"demo", "--listing=x.lst"});
  console_ = MemoryConsole();
  console_.out_is_terminal = false;
  const Result listed = Run({"--listing=-", "demo"});
  EXPECT_EQ(listed.status, plain.status);
  EXPECT_EQ(listed.err, plain.err);
  EXPECT_EQ(listed.out, fs_.files["x.lst"]);
  EXPECT_EQ(fs_.files.count("-"), 0u);
}

TEST_F(DriverTest, ListingThatWouldReplaceTheSourceOrOutputStops) {
  fs_.files["DEMO.SPIN2"] = kBlock;
  const struct {
    const char* option;
    const char* err;
  } cases[] = {
      {"--listing=DEMO.SPIN2", "Listing file would overwrite input file\n"},
      {"--listing=demo.vlm", "Listing file would overwrite output file\n"},
      {"--listing=",
       "velmo: error: --listing= needs a file name "
       "(--listing=- for standard output)\n"},
  };
  for (const auto& c : cases) {
    console_ = MemoryConsole();
    const Result r = Run({"demo", c.option});
    EXPECT_EQ(r.status, ExitStatus::kStopped) << c.option;
    EXPECT_EQ(r.err, c.err) << c.option;
    EXPECT_EQ(fs_.files.size(), 2u) << c.option;  // VELMO.INI, the source
  }
}

TEST_F(DriverTest, StoppedRunLeavesNoListingAndTheOldOutput) {
  fs_.files["DEMO.SPIN2"] = kBlock;
  fs_.files["DEMO.VLM"] = "old";
  fs_.write_budget = 300;  // room for the output, not for the listing
  const Result r = Run({"demo", "-l"});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(r.err, "\nDisk full in DEMO.LST\n");
  EXPECT_EQ(fs_.files["DEMO.VLM"], "old");
  EXPECT_EQ(fs_.files.count("DEMO.LST"), 0u);
}

}  // namespace
}  // namespace velmo
