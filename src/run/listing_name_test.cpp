#include "run/listing_name.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ListingNameTest, ListingFileName) {
  const struct {
    const char* output;
    const char* type;
    const char* listing;
  } cases[] = {
      {"DEMO.VLM", ".VLM", "DEMO.LST"},
      {"my.proj/foo.VLM", ".VLM", "my.proj/foo.lst"},
      {"./SRC/DEMO.VLM", ".VLM", "./SRC/DEMO.LST"},
      {"Demo.VLM", ".VLM", "Demo.LST"},
      {"DEMO.spin2.inc", ".spin2.inc", "DEMO.LST"},
      {"DEMO", "", "DEMO.LST"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListingFileName(c.output, c.type), c.listing) << c.output;
  }
}

}  // namespace
}  // namespace velmo
