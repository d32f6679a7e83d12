#include "patterns/spin2_names.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(Spin2NamesTest, NameFaults) {
  struct Case {
    const char* name;
    const char* fault;
  } cases[] = {
      {"PathA_", ""},
      {"a", ""},
      {"_0", ""},
      {"__", ""},
      {"rdbyte_", ""},
      {"", "it is empty"},
      {"_", "_ alone is no name"},
      {"9A_", "a name begins with a letter or _"},
      {"\xe9t\xe9_", "a name begins with a letter or _"},
      {"A-B_", "a name holds only letters, digits and _"},
      {"A B", "a name holds only letters, digits and _"},
      {"org", "it is a reserved word"},
      {"ORG", "it is a reserved word"},
      {"Skipf", "it is a reserved word"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Spin2NameFault(c.name), c.fault) << c.name;
  }
}

TEST(Spin2NamesTest, ReservedWordsFromFirstToLast) {
  for (const char* word : {"abort", "add", "djnz", "long", "mov", "nop", "ptra",
                           "repeat", "wz", "zerox",
                           // the longest
                           "case_fast", "elseifnot", "lookdownz"}) {
    EXPECT_TRUE(IsSpin2ReservedWord(word)) << word;
  }
  for (const char* word : {"", "aaa", "path", "orgx", "zzz", "case_fastx",
                           "elseifnotx", "lookdownzz"}) {
    EXPECT_FALSE(IsSpin2ReservedWord(word)) << word;
  }
}

TEST(Spin2NamesTest, ReservedWordsByTheirEnds) {
  // Words that end in a digit or "_"-free words of every length, in any
  // case, and names one byte away from them.
  for (const char* word : {"wz", "ORGH", "resi0", "Xoro32", "case_fast",
                           "elseifnot", "LookDownZ", "setq2", "OR"}) {
    EXPECT_TRUE(IsSpin2ReservedWord(word)) << word;
  }
  for (const char* word : {"wz_", "orgh0", "resi", "xoro3", "case_fas",
                           "elseifnott", "lookdown_", "setq3", "o"}) {
    EXPECT_FALSE(IsSpin2ReservedWord(word)) << word;
  }
}

}  // namespace
}  // namespace velmo
