/*
 * Checks, with tables of inputs and expected results, how a source name is taken from an argument
 * or a prompt answer and how file names follow from it. The loops stream the input into each
 * assertion, so that a failure tells which row it came from. The derivation tests use default
 * settings, so their expected names depend on the default types being .SPIN2 and .VLM.
 */
#include "run/source_name.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(SourceNameTest, FromArgument) {
  struct Case {
    const char* argument;
    const char* name;
  } cases[] = {
      {"demo", "demo"},
      {"   demo.spin2 ", "demo.spin2"},
      {"  ", ""},
      // A space inside is part of the name.
      {"my demo", "my demo"},
      {"tab\there", "tab\there"},
      {"src/\xe9x", "src/\xe9x"},
  };
  for (const Case& c : cases) {
    // The result is a std::string, so the table's pointer is compared by content.
    EXPECT_EQ(SourceNameFromArgument(c.argument), c.name) << c.argument;
  }
}

TEST(SourceNameTest, PromptItem) {
  struct Case {
    const char* answer;
    // Optional, to tell an empty answer, which gives an empty item, from one with several items,
    // which gives nothing.
    std::optional<std::string> item;
  } cases[] = {
      {"demo", "demo"},
      {"", ""},
      {"  \tdemo  ", "demo"},
      {"a,b", std::nullopt},
      {"a,", std::nullopt},
      {"\"a,b\"", "a,b"},
      {"\"with space \"  ", "with space "},
      {"\"open quote", "open quote"},
      {"\"a\"b", std::nullopt},
      {"\"a\",b", std::nullopt},
      {"my demo.spin2", "my demo.spin2"},
      {"..\\SRC\\DEMO.SPIN2", "..\\SRC\\DEMO.SPIN2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PromptItem(c.answer), c.item) << c.answer;
  }
  // An answer over the limit is shortened, not refused: the last 45 of the 300 bytes are dropped.
  EXPECT_EQ(PromptItem(std::string(300, 'x'))->size(), 255u);
}

TEST(SourceNameTest, DeriveFileNames) {
  struct Case {
    const char* source;
    const char* input;
    const char* output;
  } cases[] = {
      {"DEMO", "DEMO.SPIN2", "DEMO.VLM"},
      // The file name is upper-cased, the directory stays as typed.
      {"demo", "DEMO.SPIN2", "DEMO.VLM"},
      {"src/blink.spin2", "src/BLINK.SPIN2", "src/BLINK.VLM"},
      {"my.proj/foo.spin2", "my.proj/FOO.SPIN2", "my.proj/FOO.VLM"},
      {"/tmp/p3/demo", "/tmp/p3/DEMO.SPIN2", "/tmp/p3/DEMO.VLM"},
      {"my demo", "MY DEMO.SPIN2", "MY DEMO.VLM"},
      {"DEMO.TXT", "DEMO.TXT", "DEMO.VLM"},
      {"a.b.c", "A.B.C", "A.VLM"},
      {".X", ".X", ".VLM"},
      // Only the file name's dots count: the output lies beside the source.
      {"./DEMO.SPIN2", "./DEMO.SPIN2", "./DEMO.VLM"},
      {"./DEMO", "./DEMO.SPIN2", "./DEMO.VLM"},
      {"../X/Y.SPIN2", "../X/Y.SPIN2", "../X/Y.VLM"},
      {"MY.PROJ/FOO.SPIN2", "MY.PROJ/FOO.SPIN2", "MY.PROJ/FOO.VLM"},
      {"MY.PROJ/FOO", "MY.PROJ/FOO.SPIN2", "MY.PROJ/FOO.VLM"},
      {"/A.B/C.D/E.F.G", "/A.B/C.D/E.F.G", "/A.B/C.D/E.VLM"},
      {"SRC/.HIDDEN", "SRC/.HIDDEN", "SRC/.VLM"},
#ifdef _WIN32
      {"..\\SRC\\DEMO.SPIN2", "..\\SRC\\DEMO.SPIN2", "..\\SRC\\DEMO.VLM"},
#else
      // A backslash is part of a POSIX file name.
      {"..\\SRC\\DEMO.SPIN2", "..\\SRC\\DEMO.SPIN2", ".VLM"},
#endif
  };
  const Settings settings;
  for (const Case& c : cases) {
    // The prompt flag is left at false, so these rows cover the path that upper-cases the file
    // name.
    const FileNames names = DeriveFileNames(c.source, settings);
    EXPECT_EQ(names.input, c.input) << c.source;
    EXPECT_EQ(names.output, c.output) << c.source;
  }
}

TEST(SourceNameTest, TypedNameKeepsItsCase) {
  const Settings settings;
  // The typed name gains the type but not the upper case; the input name for the same source is
  // "src/DEMO.SPIN2".
  EXPECT_EQ(DeriveFileNames("src/demo", settings).typed, "src/demo.SPIN2");
  EXPECT_EQ(DeriveFileNames("src/Demo.spin2", settings).typed,
            "src/Demo.spin2");
  // At the prompt the name is used as typed.
  const FileNames prompt = DeriveFileNames("demo", settings, true);
  // With the flag set, the derived names keep their case too; without it "demo" gives "DEMO.SPIN2"
  // and "DEMO.VLM", as in the table above.
  EXPECT_EQ(prompt.input, "demo.SPIN2");
  EXPECT_EQ(prompt.output, "demo.VLM");
}

}  // namespace
}  // namespace velmo
