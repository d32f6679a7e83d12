#include "run/against_listing.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Codes as compared: without blanks.
TEST(AgainstListingTest, MacrosCouldMake) {
  const struct {
    const char* source;
    const char* listed;
    bool could;
  } cases[] = {
      {"addptra,#1", "addptra,#1", true},
      {"addptra,BIG", "addptra,##4", true},
      {"movx,#$FF", "movx,#$3", true},  // a macro FF
      {"movx,#1E", "movx,#1", true},    // a macro of nothing
      {"BIG", "", true},
      {"addptra,##1000", "addptra,#1", false},
      {"addptra,#1", "addptra,##1000", false},
      {"addptra,#2", "addptra,#1", false},
      {"rdlongx,ptra[1]", "rdlongx,ptra[2]", false},
      {"wrlongx,##$400", "wrlongx,#$400", false},
      {"#1", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MacrosCouldMake(c.source, c.listed), c.could)
        << c.source << " / " << c.listed;
  }
}

}  // namespace
}  // namespace velmo
