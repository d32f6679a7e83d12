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
    // The one look that the block end takes gives the same fault.
    EXPECT_EQ(CheckSpin2Name(c.name, IsSpin2NameBytes(c.name)).fault, c.fault)
        << c.name;
  }
}

// The gates that pass over most names let every fault and symbol through.
TEST(Spin2NamesTest, OneLookAgreesWithEachCheck) {
  for (const char* name :
       {"PathA_", "b1A_0", "clkfreq_", "ClkFreq_", "_clkfreq", "debug_baud",
        "DEBUG_PIN", "clkfreq", "cat_", "dog_", "_x", "resi0", "org", "wz",
        "A-B_", "9A_", "_", ""}) {
    const bool bytes = IsSpin2NameBytes(name);
    const Spin2NameCheck check = CheckSpin2Name(name, bytes);
    EXPECT_EQ(check.fault, Spin2NameFault(name)) << name;
    EXPECT_EQ(check.built_in, IsSpin2BuiltInSymbol(name)) << name;
  }
  EXPECT_TRUE(CheckSpin2Name("clkfreq_", true).built_in);
  EXPECT_FALSE(CheckSpin2Name("clkfreq_x", true).built_in);
  // A name put together from pieces: its bytes as the caller found them.
  EXPECT_EQ(CheckSpin2Name("Path_", false).fault,
            "a name holds only letters, digits and _");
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
