/*
 * Makes whole calls of RunVelmo against a file system and a console held in memory, and compares
 * the exit status, both output streams and the files left behind with exact texts. A test arranges
 * fs_ and console_, calls Run, then reads the Result and the file map. Both objects live as long
 * as the test, so files carry over from one Run to the next, and a test puts in a new console
 * where it wants the next run's text alone. Many expectations stand in tables that a loop works
 * through, printing something of the case when a check fails.
 */
#include "run/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>

#include "base/failure.h"
#include "support/memory_platform.h"

namespace velmo {
namespace {

// What one call left: its status and copies of the console's two streams. The copies hold whatever
// console_ has gathered so far, not just the text of the last call, which is why tests assign a
// new MemoryConsole between runs.
struct Result {
  ExitStatus status;
  std::string out, err;
};

// Holds the file system and the console that a test's runs share. gtest builds a new fixture for
// each TEST_F, so nothing passes from one test to another, while inside a test the files written
// by one run are there for the next.
class DriverTest : public testing::Test {
 protected:
  // An empty settings file gives every default, and without one a run stops. Tests about a missing
  // file clear the map first.
  DriverTest() { fs_.files["VELMO.INI"] = ""; }

  // Replaces the queued answers on each call, so answers put into console_ beforehand are lost; a
  // test that queues them itself has to call RunVelmo directly. When RunVelmo throws there is no
  // Result, and the test must look at console_ and fs_ instead.
  Result Run(std::vector<std::string> arguments,
             std::deque<std::string> answers = {}) {
    console_.answers = std::move(answers);
    const ExitStatus status = RunVelmo(arguments, fs_, console_);
    return {status, console_.out, console_.err};
  }

  MemoryFileSystem fs_;
  MemoryConsole console_;
};

// The console's closing lines for a run without warnings or errors. The blank before each line end
// belongs to the expected text, and the lines end in LF, whereas the output file's end in CR LF.
constexpr const char* kCounts = "Warnings = 0 \nErrors = 0 \n";

TEST_F(DriverTest, EmptySource) {
  fs_.files["DEMO.SPIN2"] = "";
  const Result r = Run({"demo"});
  EXPECT_EQ(r.status, ExitStatus::kCompleted);
  EXPECT_EQ(r.out, std::string("Input  file = DEMO.SPIN2\n"
                               "Output file = DEMO.VLM\n") +
                       kCounts);
  // With no instruction longs at all the compression is written as 0/0 = 0, so the empty source
  // has to get past the division by zero.
  EXPECT_EQ(fs_.files["DEMO.VLM"],
            "' 0 skip patterns with 0 zero bits using 0 instruction longs\r\n"
            "' Code compression = 0/0 = 0\r\n' Warnings = 0\r\n"
            "' Errors = 0\r\n");
}

TEST_F(DriverTest, HelpAndVersion) {
  fs_.files.clear();  // no settings file is needed for these
  // In this regex dialect "[^]*" matches any run of characters, line ends included, which ".*"
  // would not. The pattern therefore fixes the order of the parts of the help text without fixing
  // its layout.
  const std::regex usage(
      "velmo writes the skip-pattern constants [^]*"
      "usage: velmo [^]*SOURCE[^]*VELMO.INI[^]*--listing=FILE[^]*"
      "Exit status[^]*man velmo[^]*\n");
  const std::regex version("velmo [0-9]+\\.[0-9]+\\.[0-9]+\n");
  // The table holds pointers, so the three entries share two compiled expressions. Each run also
  // names a source that does not exist: the information option has to win before any file is
  // looked for, or the status would be kStopped.
  for (const auto& [argument, text] :
       {std::pair{"--help", &usage}, std::pair{"-h", &usage},
        std::pair{"--version", &version}}) {
    console_ = MemoryConsole();
    const Result r = Run({argument, "demo"});
    EXPECT_EQ(r.status, ExitStatus::kCompleted) << argument;
    EXPECT_TRUE(std::regex_match(r.out, *text)) << argument << ": " << r.out;
    EXPECT_EQ(r.err, "") << argument;
  }
  // The map was cleared at the start, so an entry here would be a file that a help or version run
  // had created.
  EXPECT_TRUE(fs_.files.empty());
}

TEST_F(DriverTest, OptionsAnywhereAndUnknownOnes) {
  // "--" ends the options: a source may begin with "-".
  fs_.files["--X.SPIN2"] = "";
  // After "--" the word "--x" is taken as a name and treated like any other from the command line:
  // put in upper case and given the type, which makes --X.SPIN2, with --X.VLM as output.
  EXPECT_EQ(Run({"--", "--x"}).status, ExitStatus::kCompleted);
  EXPECT_TRUE(fs_.files.count("--X.VLM"));
  console_ = MemoryConsole();
  // The option stands after a source, and DEMO.SPIN2 does not exist, so completing shows that the
  // later --help was seen before any source was run.
  EXPECT_EQ(Run({"demo", "--help"}).status, ExitStatus::kCompleted);
  EXPECT_TRUE(console_.out.starts_with("velmo writes")) << console_.out;
  // Near misses of real options: one letter too many, the wrong case, and an unknown letter. None
  // may be taken for the option it resembles, and the message repeats the word as it was typed.
  for (const char* option : {"--helpx", "-H", "--VERSION", "-x"}) {
    console_ = MemoryConsole();
    const Result r = Run({"demo", option});
    EXPECT_EQ(r.status, ExitStatus::kStopped) << option;
    EXPECT_EQ(r.err, std::string("velmo: error: unknown option ") + option +
                         " (velmo --help lists them)\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(DriverTest, PromptDialogue) {
  fs_.files["demo.SPIN2"] = "";
  // The three answers take the three ways through the prompt loop. The empty one brings the bare
  // question again, "a,b" brings "Redo from start" and the question, and "demo" ends the loop.
  const Result r = Run({}, {"", "a,b", "demo"});
  EXPECT_EQ(r.status, ExitStatus::kCompleted);
  // A name typed at the prompt keeps its case in the console's lines and in the output's name, so
  // "demo" gives demo.VLM. The same word as an argument gives DEMO.VLM.
  EXPECT_EQ(r.out, std::string("Source input file? Source input file? "
                               "Redo from start\nSource input file? "
                               "Input  file = demo.SPIN2\n"
                               "Output file = demo.VLM\n") +
                       kCounts);
  EXPECT_TRUE(fs_.files.count("demo.VLM"));
}

TEST_F(DriverTest, OutputBesideTheSource) {
  // From the command line and from the prompt alike; a dot in a directory
  // is no type, and the directory stays as typed.
  fs_.files["my.proj/foo.spin2"] = "";
  // The name that would come out if the dot in "my.proj" were taken as the start of the type and
  // the rest cut off. The last check shows that this file was left alone.
  fs_.files["MY.VLM"] = "unrelated";
  EXPECT_EQ(Run({"my.proj/foo.spin2"}).status, ExitStatus::kCompleted);
  EXPECT_TRUE(fs_.files.count("my.proj/FOO.VLM"));
  console_ = MemoryConsole();
  // Removes the first run's output. The command line gives FOO.VLM and the prompt foo.VLM; with
  // FOO.VLM still there, the second run would meet a file that differs from its output only in
  // case.
  fs_.files.erase("my.proj/FOO.VLM");
  EXPECT_EQ(Run({}, {"my.proj/foo.spin2"}).status, ExitStatus::kCompleted);
  EXPECT_TRUE(console_.out.ends_with("Output file = my.proj/foo.VLM\n" +
                                     std::string(kCounts)))
      << console_.out;
  EXPECT_TRUE(fs_.files.count("my.proj/foo.VLM"));
  EXPECT_EQ(fs_.files["MY.VLM"], "unrelated");
}

// Works through how a typed name leads to the file that is read, the names shown on the console,
// and the file that is written. The console shows the derived name in upper case even where the
// file on disk is in lower case, while the error line names the file as it was opened.
TEST_F(DriverTest, NamesAsTyped) {
  // The source has an error, which shows where messages go; the file read
  // has a second block, which shows which file was read.
  const std::string source = "'A ''' a\r\n nop 'b\r\n'''\r\n";
  const std::string read = source + "'B ''' b\r\n nop 'b\r\n'''\r\n";
  struct Case {
    std::vector<std::string> sources;  // the files there
    std::vector<std::string> arguments;
    std::string read;   // the source read
    std::string input;  // the console's names
    std::string output;
    std::string written;  // the output file written
    std::string notes;    // standard error's lines before the error
  } cases[] = {
      {{"DEMO.SPIN2"},
       {"demo"},
       "DEMO.SPIN2",
       "DEMO.SPIN2",
       "DEMO.VLM",
       "DEMO.VLM",
       ""},
      // Typed exactly as the file is named.
      {{"demo.spin2"},
       {"demo.spin2"},
       "demo.spin2",
       "DEMO.SPIN2",
       "DEMO.VLM",
       "DEMO.VLM",
       ""},
      {{"demo.SPIN2"},
       {"demo"},
       "demo.SPIN2",
       "DEMO.SPIN2",
       "DEMO.VLM",
       "DEMO.VLM",
       ""},
      // Typed in another case: found without regard to it.
      {{"demo.spin2"},
       {"Demo"},
       "demo.spin2",
       "DEMO.SPIN2",
       "DEMO.VLM",
       "DEMO.VLM",
       ""},
      // Both cases there: the one typed is read.
      {{"DEMO.SPIN2", "demo.spin2"},
       {"demo.spin2"},
       "demo.spin2",
       "DEMO.SPIN2",
       "DEMO.VLM",
       "DEMO.VLM",
       ""},
      {{"DEMO.SPIN2", "demo.spin2"},
       {"DEMO.SPIN2"},
       "DEMO.SPIN2",
       "DEMO.SPIN2",
       "DEMO.VLM",
       "DEMO.VLM",
       ""},
      // Neither typed nor derived: the first in byte order, with a note.
      {{"Demo.Spin2", "demo.spin2"},
       {"dEMO"},
       "Demo.Spin2",
       "DEMO.SPIN2",
       "DEMO.VLM",
       "DEMO.VLM",
       "velmo: note: reading Demo.Spin2 for DEMO.SPIN2; demo.spin2 also "
       "matches without regard to case\n"},
      // A space inside the name is kept.
      {{"my demo.spin2"},
       {"my demo.spin2"},
       "my demo.spin2",
       "MY DEMO.SPIN2",
       "MY DEMO.VLM",
       "MY DEMO.VLM",
       ""},
      {{"MY DEMO.SPIN2", "MY.SPIN2"},
       {" my demo "},
       "MY DEMO.SPIN2",
       "MY DEMO.SPIN2",
       "MY DEMO.VLM",
       "MY DEMO.VLM",
       ""},
      // The directory as typed, also for the output.
      {{"src/blink.spin2"},
       {"src/blink.spin2"},
       "src/blink.spin2",
       "src/BLINK.SPIN2",
       "src/BLINK.VLM",
       "src/BLINK.VLM",
       ""},
      {{"/tmp/p3/demo.spin2"},
       {"/tmp/p3/demo"},
       "/tmp/p3/demo.spin2",
       "/tmp/p3/DEMO.SPIN2",
       "/tmp/p3/DEMO.VLM",
       "/tmp/p3/DEMO.VLM",
       ""},
      {{"my.proj/foo.spin2"},
       {"my.proj/foo.spin2"},
       "my.proj/foo.spin2",
       "my.proj/FOO.SPIN2",
       "my.proj/FOO.VLM",
       "my.proj/FOO.VLM",
       ""},
      // An output that differs only in case is replaced, with a note.
      {{"DEMO.SPIN2", "demo.vlm"},
       {"demo"},
       "DEMO.SPIN2",
       "DEMO.SPIN2",
       "DEMO.VLM",
       "demo.vlm",
       "velmo: note: writing DEMO.VLM over demo.vlm, whose name differs only "
       "in case\n"},
  };
  for (const Case& c : cases) {
    // Starts each case from the settings file alone, since a name left by an earlier case could
    // match without regard to case and change which file is found.
    fs_.files = {{"VELMO.INI", ""}};
    for (const std::string& name : c.sources) fs_.files[name] = source;
    // Has to follow the loop above, which gives every listed source the shorter text, this one
    // included. After it, only the file that should be read has the second block.
    fs_.files[c.read] = read;
    // Applies where the output goes over a file whose name differs in case: demo.vlm must be there
    // beforehand for the run to find it and write the note.
    if (c.written != c.output) fs_.files[c.written] = "old";
    console_ = MemoryConsole();
    const Result r = Run(c.arguments);
    const std::string what = c.arguments[0];
    EXPECT_EQ(r.status, ExitStatus::kCompletedWithErrors) << what;
    EXPECT_EQ(r.out, "Input  file = " + c.input + "\nOutput file = " +
                         c.output + "\nWarnings = 0 \nErrors = 1 \n")
        << what;
    // A note on the label without a column follows.
    EXPECT_TRUE(
        r.err.starts_with(c.notes + c.read + ":2: error: No label for b\n"))
        << what << ": " << r.err;
    EXPECT_NE(fs_.files[c.written].find("B_"), std::string::npos) << what;
    // Counts the files that hold an output's closing lines. With DEMO.VLM written over demo.vlm, a
    // count of 2 would mean that a second file had been created beside the old one.
    std::size_t outputs = 0;
    for (const auto& [name, bytes] : fs_.files) {
      outputs += bytes.find("Errors = ") != std::string::npos;
    }
    EXPECT_EQ(outputs, 1u) << what;
  }
}

TEST_F(DriverTest, EverySourceIsARunOfItsOwn) {
  fs_.files["VELMO.INI"] = "show.bit = 1\r\n";
  // The block declares a but marks its line with b, which is an error and gives status 1. B.SPIN2
  // is missing and gives 2, and C.SPIN2 is in order and gives 0, so the three sources cover the
  // three statuses.
  fs_.files["A.SPIN2"] = "'A ''' a\r\n nop 'b\r\n'''\r\n";
  fs_.files["C.SPIN2"] = "'C ''' c\r\n nop 'c\r\n'''\r\n";
  const Result r = Run({"a", "b", "c"});
  // The highest status: b stops, and c runs all the same.
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  // No "Input  file" line appears for B: the run stopped on the missing source before it wrote its
  // names to the console.
  EXPECT_EQ(r.out,
            "Input  file = A.SPIN2\nOutput file = A.VLM\n"
            "Warnings = 0 \nErrors = 1 \n"
            "Input  file = C.SPIN2\nOutput file = C.VLM\n"
            "Warnings = 0 \nErrors = 0 \n");
  // The settings file is read once: its note comes once.
  EXPECT_EQ(r.err,
            "VELMO.INI:1: note: unknown key show.bit (show.bits?)\n"
            "A.SPIN2:2: error: No label for b\n"
            "A.SPIN2:1: note: the block opened here (A) is still open at the "
            "end of the source, so velmo writes nothing for it; its closing "
            "line at line 3 closes a block only once a mark was recorded, and "
            "none of its marks was: correct them\n"
            "Input file not found\n"
            "velmo: error: cannot read B.SPIN2: No such file or directory\n");
  EXPECT_TRUE(fs_.files.count("A.VLM") && fs_.files.count("C.VLM"));
  console_ = MemoryConsole();
  // The source with the error now comes last and the stopped run is gone, so the result is the 1
  // of A.SPIN2. Together with the call above, where the highest came in the middle, this rules out
  // taking the status of the first or the last run.
  EXPECT_EQ(Run({"c", "a"}).status, ExitStatus::kCompletedWithErrors);
}

TEST_F(DriverTest, StandardErrorShowsAHundredMessages) {
  // 150 errors: standard error shows 100 and says where the rest are; the
  // output keeps them all.
  std::string source = "'A ''' a\r\n";
  for (int i = 0; i < 150; ++i) source += " nop 'b\r\n";
  fs_.files["DEMO.SPIN2"] = source + "'''\r\n";
  // Without this, the note on the block left open would add a line of its own and upset the
  // counts.
  fs_.files["VELMO.INI"] = "show.notes = 0";
  struct Case {
    std::vector<std::string> arguments;
    // The shown errors plus the closing line, if there is one: 100 + 1 = 101 by default, 149 + 1 =
    // 150 with the limit at 149, and 150 + 0 with no limit, where nothing is held back.
    std::ptrdiff_t lines;
    const char* last;
  } cases[] = {
      {{"demo"},
       101,
       "velmo: 50 more errors are in DEMO.VLM only "
       "(--max-messages=0 shows all)\n"},
      {{"--max-messages=149", "demo"},
       150,
       "velmo: 1 more error is in DEMO.VLM only "
       "(--max-messages=0 shows all)\n"},
      {{"demo", "--max-messages=0"},
       150,
       "DEMO.SPIN2:151: error: No label for b\n"},
  };
  for (const Case& c : cases) {
    console_ = MemoryConsole();
    const Result r = Run(c.arguments);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.lines);
    EXPECT_TRUE(r.err.ends_with(c.last)) << r.err;
    // Looked for in each case, whatever the limit: the limit is for standard error, and the output
    // file still has the last error.
    EXPECT_NE(fs_.files["DEMO.VLM"].find("in line 151 : No label for b"),
              std::string::npos);
  }
  console_ = MemoryConsole();
  // A limit that is no number stops the call while the command line is read, so the message comes
  // from velmo itself and no source is named.
  const Result bad = Run({"--max-messages=x", "demo"});
  EXPECT_EQ(bad.status, ExitStatus::kStopped);
  EXPECT_EQ(bad.err,
            "velmo: error: --max-messages takes a count of 0 or more, not "
            "\"x\"\n");
}

TEST_F(DriverTest, ColourOnlyAtATerminalWithoutNoColor) {
  fs_.files["DEMO.SPIN2"] = "'A ''' a\r\n nop 'b\r\n'''\r\n";
  fs_.files["VELMO.INI"] = "show.notes = 0";
  const std::string plain = "DEMO.SPIN2:2: error: No label for b\n";
  // The cases fix who wins. Without --color, or with auto, colour needs a terminal and no
  // NO_COLOR; an empty NO_COLOR counts as unset. "never" holds at a terminal, and "always" holds
  // even away from one and with NO_COLOR set.
  struct Case {
    bool terminal;
    const char* no_color;  // null: unset
    std::vector<std::string> arguments;
    bool coloured;
  } cases[] = {
      {false, nullptr, {"demo"}, false},
      {true, nullptr, {"demo"}, true},
      {true, "", {"demo"}, true},
      {true, "1", {"demo"}, false},
      {true, nullptr, {"--color=never", "demo"}, false},
      {false, "1", {"--color=always", "demo"}, true},
      {true, "1", {"--color=auto", "demo"}, false},
  };
  for (const Case& c : cases) {
    console_ = MemoryConsole();
    console_.error_is_terminal = c.terminal;
    // A null pointer leaves the variable out of the environment, which is a different case from
    // setting it to an empty text.
    if (c.no_color != nullptr) console_.environment["NO_COLOR"] = c.no_color;
    const Result r = Run(c.arguments);
    // Checks both directions: without colour the line must equal the plain text to the byte, and
    // with colour it must differ. The next check then looks for the sequence that opens the word
    // "error:".
    EXPECT_EQ(r.err != plain, c.coloured) << r.err;
    EXPECT_EQ(r.err.find("\x1b[01;31m\x1b[Kerror:") != std::string::npos,
              c.coloured);
  }
}

TEST_F(DriverTest, QuietShowsNoBannerAndWaitsForNoKey) {
  fs_.files.clear();
  // An interactive console is one where a stopped run asks for a key, so the 0 keys waited below
  // are the work of -q and not of the console. The map is empty so that the run stops for want of
  // settings.
  console_.interactive = true;
  Result r = Run({"-q", "demo"});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(console_.keys_waited, 0);
  EXPECT_EQ(r.err.find("Hit any key"), std::string::npos);
  // The second half needs a run that completes: -q takes the banner and the counts off standard
  // output but still lets the output file be written. The option also stands after the source here
  // and before it above.
  fs_.files = {{"VELMO.INI", ""}, {"DEMO.SPIN2", ""}};
  console_ = MemoryConsole();
  r = Run({"demo", "-q"});
  EXPECT_EQ(r.status, ExitStatus::kCompleted);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs_.files.count("DEMO.VLM"));
}

TEST_F(DriverTest, OutputToStandardOutput) {
  fs_.files["DEMO.SPIN2"] = "";
  const Result r = Run({"-o", "-", "demo"});
  EXPECT_EQ(r.status, ExitStatus::kCompleted);
  // The whole of standard output is the output file's text, CR LF included. A banner or a count
  // line from the console would spoil the data for whatever reads it.
  EXPECT_EQ(r.out,
            "' 0 skip patterns with 0 zero bits using 0 instruction longs\r\n"
            "' Code compression = 0/0 = 0\r\n' Warnings = 0\r\n"
            "' Errors = 0\r\n");
  EXPECT_FALSE(fs_.files.count("DEMO.VLM"));
  // The "-" means the stream, so no file of that name may appear, and the usual output file is not
  // written either.
  EXPECT_FALSE(fs_.files.count("-"));
}

TEST_F(DriverTest, StandardOutputCarryingDataTakesNoConsoleLine) {
  fs_.files["DEMO.SPIN2"] = "";
  const struct {
    std::vector<std::string> arguments;
    const char* option;
  } cases[] = {{{"-o", "-"}, "-o -"}, {{"--listing=-"}, "--listing=-"}};
  for (const auto& c : cases) {
    console_ = MemoryConsole();
    // No source is given, so the run has to ask. The refused "a,b" brings the "Redo from start"
    // line into play too, and the dialogue must then go to standard error to keep the data on
    // standard output whole.
    const Result r = Run(c.arguments, {"a,b", "demo"});
    EXPECT_EQ(r.status, ExitStatus::kCompleted) << c.option;
    EXPECT_TRUE(r.out.starts_with("' ")) << c.option << ": " << r.out;
    EXPECT_EQ(r.err, "Source input file? Redo from start\nSource input file? ")
        << c.option;
    // Closed at the start, standard output is no place for the data.
    console_ = MemoryConsole();
    // The answer "demo" is queued but stays unused: the expected text holds no question, because
    // the closed output is found before the settings are read and before the prompt.
    console_.out_closed = true;
    const Result closed = Run(c.arguments, {"demo"});
    EXPECT_EQ(closed.status, ExitStatus::kStopped) << c.option;
    EXPECT_EQ(closed.err,
              "\nPath/File access error in standard output\nvelmo: error: "
              "standard output is closed, and " +
                  std::string(c.option) + " writes there\n");
    EXPECT_EQ(closed.out, "") << c.option;
  }
  EXPECT_EQ(fs_.files.count("DEMO.VLM"), 0u);
}

TEST_F(DriverTest, CheckWritesNothing) {
  fs_.files["DEMO.SPIN2"] = "";
  // Makes the up-to-date output that the cases are built from, so the table does not depend on the
  // exact text that velmo writes for an empty source.
  ASSERT_EQ(Run({"-q", "demo"}).status, ExitStatus::kCompleted);
  const std::string written = fs_.files["DEMO.VLM"];
  struct Case {
    std::optional<std::string> before;
    ExitStatus status;
    std::string err;
  } cases[] = {
      {written, ExitStatus::kCompleted, ""},
      {written + "x", ExitStatus::kCompletedWithErrors,
       "velmo: DEMO.VLM is out of date (line 5 differs)\n"},
      {written.substr(0, 10), ExitStatus::kCompletedWithErrors,
       "velmo: DEMO.VLM is out of date (line 1 differs)\n"},
      {"", ExitStatus::kCompletedWithErrors,
       "velmo: DEMO.VLM is out of date (line 1 differs)\n"},
      {std::nullopt, ExitStatus::kCompletedWithErrors,
       "velmo: DEMO.VLM is missing\n"},
      {std::regex_replace(written, std::regex("\r\n"), "\n"),
       ExitStatus::kCompletedWithErrors,
       "velmo: DEMO.VLM is out of date (line ends differ: the file has LF, "
       "velmo writes CR LF)\n"},
  };
  for (const Case& c : cases) {
    // Removed first because the case before may have left a file, and the case without a value
    // needs it gone.
    fs_.files.erase("DEMO.VLM");
    if (c.before) fs_.files["DEMO.VLM"] = *c.before;
    console_ = MemoryConsole();
    const Result r = Run({"--check", "-q", "demo"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    // The file must be there afterwards exactly if it was there before: --check neither creates a
    // missing output nor mends an old one.
    EXPECT_EQ(fs_.files.count("DEMO.VLM") > 0, c.before.has_value());
    if (c.before) {
      EXPECT_EQ(fs_.files["DEMO.VLM"], *c.before);
    }
  }
}

TEST_F(DriverTest, BlankArgumentsNameNothing) {
  fs_.files["demo.SPIN2"] = "";
  // Both words are left out of the list of sources, the empty one and the one of spaces, so the
  // list is empty and the prompt appears. Treated as names, they would have led to a run on an
  // empty file name.
  const Result r = Run({"", "  "}, {"demo"});
  EXPECT_EQ(r.status, ExitStatus::kCompleted);
  EXPECT_TRUE(r.out.starts_with("Source input file? Input  file = demo.SPIN2"))
      << r.out;
}

TEST_F(DriverTest, PromptAtEndOfInput) {
  // The single empty answer is used up by the first question; the second finds the input at its
  // end and stops the run.
  const Result r = Run({}, {""});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(r.out, "Source input file? Source input file? ");
}

TEST_F(DriverTest, EveryFailureAndItsCause) {
  // Each failure report, and the cause after it. "Path not found" and "Too
  // many files" come from the real system only (tests/cli).
  const std::string block = "'A ''' a\r\n nop 'a\r\n'''\r\n";
  // Longer than the 32,767 bytes that a line may have, for use both in the settings and in the
  // source.
  const std::string x40000(40000, 'x');
  struct Case {
    std::map<std::string, std::string> files;
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{},
       {"demo"},
       "\nFile not found in VELMO.INI\nvelmo: error: no VELMO.INI in "
       "/home/me/p2 (an empty VELMO.INI gives every default)\n"},
      // One beside the source is named, as found there.
      {{{"examples/velmo.ini", ""}, {"examples/DEMO.SPIN2", ""}},
       {"examples/demo"},
       "\nFile not found in VELMO.INI\nvelmo: error: no VELMO.INI in "
       "/home/me/p2 (an empty VELMO.INI gives every default); "
       "examples/velmo.ini is beside the source: run velmo there, or give "
       "-c examples/velmo.ini\n"},
      {{{"VELMO.INI", "x\r\nname.column = 1e6\r\n"}, {"DEMO.SPIN2", ""}},
       {"demo"},
       "\nOverflow in line 2 of VELMO.INI\nVELMO.INI:2: error: line 2 holds "
       "a number out of range: velmo's whole numbers lie within -32,768 to "
       "32,767\n"},
      {{{"VELMO.INI", "x\r\ntab.size = 8.5%\r\n"}, {"DEMO.SPIN2", ""}},
       {"demo"},
       "\nType mismatch in line 2 of VELMO.INI\nVELMO.INI:2: error: line 2 "
       "holds a number whose type character does not fit it (as in 8.5%, "
       "where % asks for a whole number)\n"},
      {{{"VELMO.INI", "x\r\n" + x40000}, {"DEMO.SPIN2", ""}},
       {"demo"},
       "\nIllegal function call in line 2 of VELMO.INI\nVELMO.INI:2: error: "
       "line 2 is 40,000 bytes long; velmo reads lines of up to 32,767 "
       "bytes\n"},
      {{{"VELMO.INI", ""}, {"DEMO.SPIN2", "a\r\n" + x40000}},
       {"demo"},
       "\nIllegal function call in line 2 of DEMO.SPIN2\nDEMO.SPIN2:2: error: "
       "line 2 is 40,000 bytes long; velmo reads lines of up to 32,767 "
       "bytes\n"},
      // After a block end the source is the place again; the cause names
      // the file as opened.
      {{{"VELMO.INI", ""}, {"demo.spin2", block + x40000 + "\r\nx"}},
       {"demo"},
       "\nIllegal function call in line 4 of DEMO.SPIN2\ndemo.spin2:4: error: "
       "line 4 is 40,000 bytes long; velmo reads lines of up to 32,767 "
       "bytes\n"},
      // The settings line is named, though the run stops at the layout.
      {{{"VELMO.INI", "\r\nshow.bits = 0\r\ntab.size = -1\r\n"},
        {"DEMO.SPIN2", block}},
       {"demo"},
       "\nIllegal function call in DEMO.VLM\nVELMO.INI:3: error: tab.size is "
       "-1; it must be 0 or more\n"},
      {{{"VELMO.INI", "name.prefix = " + std::string(20000, 'n') +
                          "\r\nvalue.prefix = " + std::string(20000, 'v')},
        {"DEMO.SPIN2", block}},
       {"demo"},
       "\nIllegal function call in DEMO.VLM\nvelmo: error: a line of DEMO.VLM "
       "would be longer than 32,767 bytes, the most velmo holds\n"},
      {{{"VELMO.INI", "output.type ="}, {".X", ""}},
       {".x"},
       "\nBad file name or number\nvelmo: error: a file name is empty\n"},
      {{{"VELMO.INI", ""}},
       {"demo"},
       "Input file not found\nvelmo: error: cannot read DEMO.SPIN2: No such "
       "file or directory\n"},
      {{{"VELMO.INI", ""}, {"DEMO.VLM", "keep"}},
       {"demo.vlm"},
       "Output file would overwrite input file\nvelmo: error: DEMO.VLM would "
       "be written over the source DEMO.VLM itself; give output.type another "
       "type\n"},
  };
  for (Case& c : cases) {
    // Replaces the fixture's files altogether, its VELMO.INI too, so that the cases on a missing
    // settings file really have none.
    fs_.files = c.files;
    console_ = MemoryConsole();
    const Result r = Run(c.arguments);
    EXPECT_EQ(r.status, ExitStatus::kStopped) << c.err;
    EXPECT_EQ(r.err, c.err);
    // A stopped run must leave what it was given as it was. This covers the DEMO.VLM of the last
    // case, which is source and output name at once and has to keep its text.
    for (const auto& [name, bytes] : c.files) {
      EXPECT_EQ(fs_.files[name], bytes) << "input changed: " << name;
    }
  }
}

TEST_F(DriverTest, FailuresOfTheSystemAndTheirCauses) {
  struct Case {
    const char* what;
    // Sets up the fault for the case. The lambdas capture nothing, so they convert to this plain
    // function pointer, and what they change comes in through the two parameters.
    void (*arrange)(MemoryFileSystem&, MemoryConsole&);
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {"read fault",
       [](MemoryFileSystem& fs, MemoryConsole&) { fs.read_fault_at = 5; },
       {"demo"},
       "\nPath/File access error in DEMO.SPIN2\nvelmo: error: cannot read "
       "DEMO.SPIN2: Input/output error\n"},
      {"out of memory",
       [](MemoryFileSystem& fs, MemoryConsole&) {
         fs.read_fault_at = 5;
         fs.read_fault_is_out_of_memory = true;
       },
       {"demo"},
       "\nOut of string space in DEMO.SPIN2\nvelmo: error: out of memory\n"},
      {"disk full",
       [](MemoryFileSystem& fs, MemoryConsole&) { fs.write_budget = 20; },
       {"demo"},
       "\nDisk full in DEMO.VLM\nvelmo: error: cannot write DEMO.VLM: No "
       "space left on device\n"},
      {"standard output fails",
       [](MemoryFileSystem&, MemoryConsole& console) {
         console.out_fails = true;
       },
       {"demo"},
       "\nDisk full in standard output\nvelmo: error: cannot write to "
       "standard output: No space left on device\n"},
      {"prompt ends",
       [](MemoryFileSystem&, MemoryConsole& console) {
         console.answers.push_back("");
       },
       {},
       "\nInput past end of file in standard input\nvelmo: error: standard "
       "input ended before a source name was given\n"},
      {"a NUL in the output name",
       [](MemoryFileSystem& fs, MemoryConsole& console) {
         // The length is given because a string made from the literal alone would end at the NUL.
         // "A\0B.X" is 5 bytes long, and the expected first line below, which holds a NUL as well,
         // is 26.
         fs.files[std::string("A\0B.X", 5)] = "";
         console.answers.push_back(std::string("A\0B.X", 5));
       },
       {},
       std::string("\nBad file name in A\0B.VLM\n", 26) +
           "velmo: error: cannot create A...: a file name cannot hold a NUL "
           "byte\n"},
      // Any other exception stops the run as a failure does: reported, the
      // old output kept.
      {"another exception",
       [](MemoryFileSystem& fs, MemoryConsole&) {
         fs.read_fault_at = 5;
         fs.read_fault_is_unexpected = true;
       },
       {"demo"},
       "\nvector in DEMO.SPIN2\nvelmo: error: cannot use DEMO.SPIN2: vector\n"},
  };
  for (const Case& c : cases) {
    // A whole new file system, not just a new map: the faults and the write limit are set on the
    // object itself and would otherwise last into the following cases.
    fs_ = MemoryFileSystem();
    fs_.files = {{"VELMO.INI", ""},
                 {"DEMO.SPIN2", "'A ''' a\r\n nop 'a\r\n'''\r\n"},
                 {"DEMO.VLM", "old"}};
    console_ = MemoryConsole();
    c.arrange(fs_, console_);
    // Called directly because Run would put its own empty queue in place of the answers that
    // arrange has just added to the console.
    const ExitStatus status = RunVelmo(c.arguments, fs_, console_);
    EXPECT_EQ(status, ExitStatus::kStopped) << c.what;
    EXPECT_EQ(console_.err, c.err) << c.what;
    // Holds even where writing had begun, as with the full disk: the text under the output's name
    // is replaced by a finished run and not before.
    EXPECT_EQ(fs_.files["DEMO.VLM"], "old") << c.what;
  }
}

// A warning alone leaves the status at 0, an error makes it 1, and in both cases the output is
// written. Only warnings_are_errors, which is not set here, would be a reason to count the
// warning.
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
      // The name as opened, directory and all.
      {"", "src/Demo.spin2", "\r\n'A ''' a\r\n'B ''' a\r\n",
       "src/Demo.spin2:3: error: Duplicated a\n"},
      // What was found before a run stops comes before the report.
      {"", "DEMO.SPIN2", block + std::string(40000, 'x'),
       "DEMO.SPIN2:4: warning: 0 after space for A\n"
       "DEMO.SPIN2:5: error: No label for b\n"
       "\nIllegal function call in line 7 of DEMO.SPIN2\n"
       "DEMO.SPIN2:7: error: line 7 is 40,000 bytes long; velmo reads lines "
       "of up to 32,767 bytes\n"},
  };
  for (const Case& c : cases) {
    // The line without annotation would get a note; notes are tried below.
    fs_.files = {{"VELMO.INI", "show.notes = 0\r\n" + c.settings},
                 {c.source_name, c.source}};
    console_ = MemoryConsole();
    // Drops the type so that the run has to complete the name itself. For "src/Demo.spin2" the
    // argument is "src/Demo", and the message must still show the name as it was opened.
    const std::string argument =
        c.source_name.substr(0, c.source_name.find('.'));
    EXPECT_EQ(Run({argument}).err, c.err) << c.settings << c.source_name;
  }
}

// The settings file's notes, checked with an empty source so that standard error holds nothing
// else. A note names the line and the key, offers the nearest known key where there is one, and
// for a value that is no clean number says what it was read as. The notes are written after the
// whole file is read, so the last show.notes line rules over all of them.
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
      {"tab.size\t= 4\r\nshow.bits \t = 1\r\nThe tab\t= 8",
       "VELMO.INI:1: note: tab.size is followed by a tab, which no key holds: "
       "the line sets nothing; write spaces, not a tab, before =\n"
       "VELMO.INI:2: note: show.bits is followed by a tab, which no key "
       "holds: the line sets nothing; write spaces, not a tab, before =\n"},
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
    // Notes on the settings do not raise the status by themselves; the run completes with 0 even
    // when a line of the file sets nothing.
    EXPECT_EQ(r.status, ExitStatus::kCompleted) << c.settings;
  }
}

TEST_F(DriverTest, SettingsFailureNamesVelmoIniInAnyCase) {
  fs_.files.clear();
  // The value is above 32,767, the largest whole number that velmo holds, so loading fails with an
  // overflow. The file's name is in lower case to show that the report has VELMO.INI all the same.
  fs_.files["velmo.ini"] = "tab.size = 99999\r\n";
  fs_.files["DEMO.SPIN2"] = "";
  const Result r = Run({"demo"});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_TRUE(r.err.starts_with("\nOverflow in line 1 of VELMO.INI\n"))
      << r.err;
  // Given with -c, the file keeps the name given.
  fs_.files["my.ini"] = fs_.files["velmo.ini"];
  console_ = MemoryConsole();
  EXPECT_TRUE(Run({"-c", "my.ini", "demo"})
                  .err.starts_with("\nOverflow in line 1 of my.ini\n"))
      << console_.err;
}

TEST_F(DriverTest, SettingsNotesComeBeforeThePrompt) {
  fs_.files = {{"VELMO.INI", "show.bit = 1"}};
  Run({}, {});
  // "both" holds the two streams in the order in which they were written. The note goes to
  // standard error and the question to standard output, so the separate texts could not show which
  // of them came first.
  EXPECT_EQ(console_.both,
            "VELMO.INI:1: note: unknown key show.bit (show.bits?)\n"
            "Source input file? \nInput past end of file in standard input\n"
            "velmo: error: standard input ended before a source name was "
            "given\n");
}

TEST_F(DriverTest, NameWithNulNamesNoFile) {
  // The two files that would be opened if a name ended at its NUL: "A.B\0C" would become A.B and
  // "A\0.B" would become A. Both are there, so "Input file not found" shows that the whole name
  // was used.
  fs_.files["A.B"] = "";
  fs_.files["A"] = "";
  for (const std::string& answer :
       {std::string("A.B\0C", 5), std::string("A\0.B", 4)}) {
    console_ = MemoryConsole();
    const Result r = Run({}, {answer});
    EXPECT_EQ(r.status, ExitStatus::kStopped);
    EXPECT_TRUE(r.err.starts_with("Input file not found\n")) << r.err;
  }
  // The same rule for writing, tried on the file system itself: creating a name with a NUL has to
  // throw, with the short message that a run's report begins with.
  MemoryFileSystem fs;
  try {
    fs.CreateForWriting(std::string("A\0B", 3));
    FAIL();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Bad file name");
  }
}

TEST(CommandArgumentsTest, WordsAfterTheName) {
  const char* words[] = {"velmo", "demo", "x", nullptr};
  // The count decides where the words end, and the closing null pointer is not among them.
  EXPECT_EQ(CommandArguments(3, words),
            (std::vector<std::string>{"demo", "x"}));
  EXPECT_EQ(CommandArguments(1, words), std::vector<std::string>{});
  // A process started with no words at all, not even its name.
  const char* none[] = {nullptr};
  EXPECT_EQ(CommandArguments(0, none), std::vector<std::string>{});
}

TEST_F(DriverTest, KeyWaitOnlyAtATerminal) {
  // With no settings file the run stops, and at an interactive console a stopped run keeps its
  // message on the screen until a key is pressed. The prompt for the key is the last line on
  // standard error, and one key is waited for.
  fs_.files.clear();
  console_.interactive = true;
  const Result r = Run({"demo"});
  EXPECT_EQ(r.err,
            "\nFile not found in VELMO.INI\n"
            "velmo: error: no VELMO.INI in /home/me/p2 (an empty VELMO.INI "
            "gives every default)\n"
            "Hit any key to return to system\n");
  EXPECT_EQ(console_.keys_waited, 1);
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

constexpr const char* kBlock =
    "'PathA ''' a\r\n'PathB ''' b\r\n  mov x, y ' ab\r\n  nop ' a|\r\n'''\r\n";

// When whatever reads standard output goes away, StandardOutputGone passes through the guards to
// the caller and is not turned into a report and a status. Nothing appears on standard error, and
// the files stay as they were.
TEST_F(DriverTest, GoneReaderOfStandardOutputEndsTheCallQuietly) {
  fs_.files["DEMO.SPIN2"] = kBlock;
  fs_.files["DEMO.VLM"] = "old";
  const std::map<std::string, std::string> before = fs_.files;
  // The source is named twice in the first call: the exception has to end the whole call, and must
  // not be taken for the end of one run with the next still to come.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--listing=-", "demo", "demo"},
        std::vector<std::string>{"-o", "-", "demo"}}) {
    console_ = MemoryConsole();
    console_.out_gone_after = 10;
    EXPECT_THROW(Run(arguments), StandardOutputGone) << arguments[0];
    EXPECT_EQ(console_.err, "") << arguments[0];
    EXPECT_EQ(fs_.files, before) << arguments[0];
  }
}

TEST_F(DriverTest, ListingBesideTheOutputChangesNothingElse) {
  fs_.files["DEMO.SPIN2"] = kBlock;
  const Result plain = Run({"demo"});
  const std::string output = fs_.files["DEMO.VLM"];
  console_ = MemoryConsole();
  // The same run with -l added. Status, both streams and the output file must equal those of the
  // plain run, so the listing file is the one difference.
  const Result listed = Run({"demo", "-l"});
  EXPECT_EQ(listed.status, plain.status);
  EXPECT_EQ(listed.out, plain.out);
  EXPECT_EQ(listed.err, plain.err);
  EXPECT_EQ(fs_.files["DEMO.VLM"], output);
  EXPECT_TRUE(fs_.files["DEMO.VLL"].starts_with(
      "DEMO.SPIN2 lines 1 to 5: SKIPF block, 2 of 32 longs\n"));

  // A prompt answer in lower case gives a listing name in lower case.
  console_ = MemoryConsole();
  // DEMO.SPIN2 is still there too, but the answer "demo" matches this name exactly. The listing's
  // name then follows the answer's case and type, as demo.vll.
  fs_.files["demo.SPIN2"] = kBlock;
  EXPECT_EQ(Run({"--listing"}, {"demo"}).status, ExitStatus::kCompleted);
  EXPECT_EQ(fs_.files.count("demo.vll"), 1u);
}

TEST_F(DriverTest, ListingOnStandardOutputKeepsTheConsoleOffIt) {
  fs_.files["DEMO.SPIN2"] = kBlock;
  // Writes the listing to a file, to serve as the measure for the second run: the same bytes must
  // then arrive on standard output, with no banner or counts among them.
  const Result plain = Run({"demo", "--listing=x.lst"});
  console_ = MemoryConsole();
  console_.out_is_terminal = false;
  const Result listed = Run({"--listing=-", "demo"});
  EXPECT_EQ(listed.status, plain.status);
  EXPECT_EQ(listed.err, plain.err);
  EXPECT_EQ(listed.out, fs_.files["x.lst"]);
  EXPECT_EQ(fs_.files.count("-"), 0u);
}

// Three names that a listing cannot have. The source and the output are protected by comparing
// names, the output without regard to case: demo.vlm is refused for DEMO.VLM although neither file
// is there yet. An empty name is refused while the command line is read.
TEST_F(DriverTest, ListingThatWouldReplaceTheSourceOrOutputStops) {
  fs_.files["DEMO.SPIN2"] = kBlock;
  const struct {
    const char* option;
    const char* err;
  } cases[] = {
      {"--listing=DEMO.SPIN2",
       "Listing file would overwrite input file\nvelmo: error: DEMO.SPIN2 "
       "would be written over the source DEMO.SPIN2 itself; name the "
       "listing otherwise\n"},
      {"--listing=demo.vlm",
       "Listing file would overwrite output file\nvelmo: error: demo.vlm "
       "would be written over the output DEMO.VLM; name the listing "
       "otherwise\n"},
      {"--listing=",
       "velmo: error: --listing= needs a file name "
       "(--listing=- for standard output)\n"},
  };
  for (const auto& c : cases) {
    console_ = MemoryConsole();
    const Result r = Run({"demo", c.option});
    EXPECT_EQ(r.status, ExitStatus::kStopped) << c.option;
    EXPECT_EQ(r.err, c.err) << c.option;
    // Two files means that the run stopped before it created anything, the output included.
    EXPECT_EQ(fs_.files.size(), 2u) << c.option;  // VELMO.INI, the source
  }
}

TEST_F(DriverTest, StoppedRunLeavesNoListingAndTheOldOutput) {
  fs_.files["DEMO.SPIN2"] = kBlock;
  fs_.files["DEMO.VLM"] = "old";
  // The failure comes after the output's text has been written in full. The old DEMO.VLM must
  // survive even so, which means that the output may not take its final name until the listing has
  // been written as well.
  fs_.write_budget = 300;  // room for the output, not for the listing
  const Result r = Run({"demo", "-l"});
  EXPECT_EQ(r.status, ExitStatus::kStopped);
  EXPECT_EQ(r.err,
            "\nDisk full in DEMO.VLL\nvelmo: error: cannot write DEMO.VLL: No "
            "space left on device\n");
  EXPECT_EQ(fs_.files["DEMO.VLM"], "old");
  EXPECT_EQ(fs_.files.count("DEMO.VLL"), 0u);
}

}  // namespace
}  // namespace velmo
