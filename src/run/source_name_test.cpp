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
      {"..\\SRC\\DEMO.SPIN2", "..\\SRC\\DEMO.SPIN2", ".VLM"},
      {"a.b.c", "a.b.c", "a.VLM"},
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
