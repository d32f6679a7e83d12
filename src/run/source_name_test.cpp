#include "run/source_name.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(SourceNameTest, FromCommandTail) {
  struct Case {
    std::vector<std::string> arguments;
    const char* name;
  } cases[] = {
      {{}, ""},
      {{"   demo.spin2", "two", "more"}, "DEMO.SPIN2"},
      {{"demo"}, "DEMO"},
      {{"  "}, ""},
      {{"a b"}, "A"},
      {{"tab\there"}, "TAB\tHERE"},
      {{"src/\xe9x"}, "SRC/\xe9X"},
      {{"name\rrest"}, "NAME"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SourceNameFromCommandTail(CommandTail(c.arguments)), c.name);
  }
}

TEST(SourceNameTest, PromptItem) {
  struct Case {
    const char* answer;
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
  EXPECT_EQ(PromptItem(std::string(300, 'x'))->size(), 255u);
}

TEST(SourceNameTest, DeriveFileNames) {
  struct Case {
    const char* source;
    const char* input;
    const char* output;
  } cases[] = {
      {"DEMO", "DEMO.SPIN2", "DEMO.VLM"},
      {"DEMO.TXT", "DEMO.TXT", "DEMO.VLM"},
      {"demo", "demo.SPIN2", "demo.VLM"},
      {"a.b.c", "a.b.c", "a.VLM"},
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
    const FileNames names = DeriveFileNames(c.source, settings);
    EXPECT_EQ(names.input, c.input);
    EXPECT_EQ(names.output, c.output);
  }
}

}  // namespace
}  // namespace velmo
