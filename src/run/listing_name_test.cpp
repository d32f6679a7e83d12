/*
 * Checks listing names for outputs with and without a directory, in upper, lower and mixed case,
 * with a two-part type and with none. "Demo" gets ".VLL" because a single capital is enough to
 * rule out the lower-case form.
 */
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
      {"DEMO.VLM", ".VLM", "DEMO.VLL"},
      {"my.proj/foo.VLM", ".VLM", "my.proj/foo.vll"},
      {"./SRC/DEMO.VLM", ".VLM", "./SRC/DEMO.VLL"},
      {"Demo.VLM", ".VLM", "Demo.VLL"},
      {"DEMO.spin2.inc", ".spin2.inc", "DEMO.VLL"},
      {"DEMO", "", "DEMO.VLL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListingFileName(c.output, c.type), c.listing) << c.output;
  }
}

}  // namespace
}  // namespace velmo
