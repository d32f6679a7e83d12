/*
 * Tests the removal of listing options from an argument list, the listing's name and the colour
 * rule. The first table checks both results of TakeListingOptions, the request filled in and the
 * words left over, since an option must vanish from the list once it has been taken.
 */
#include "run/listing_option.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ListingOptionTest, TakesTheListingOptions) {
  const struct {
    std::vector<std::string> arguments;
    bool wanted;
    const char* file;
    std::vector<std::string> rest;
  } cases[] = {
      {{"demo"}, false, "", {"demo"}},
      {{"-l", "demo"}, true, "", {"demo"}},
      {{"demo", "--listing"}, true, "", {"demo"}},
      {{"--listing=out/x.lst", "demo"}, true, "out/x.lst", {"demo"}},
      {{"demo", "--listing=-"}, true, "-", {"demo"}},
      {{"-l", "--listing=a", "demo"}, true, "a", {"demo"}},  // the last counts
      {{"--listing=a", "-l", "demo"}, true, "", {"demo"}},
      // Not these: an option of its own, a source name, or after "--".
      {{"-L", "--listings", "-ll"}, false, "", {"-L", "--listings", "-ll"}},
      {{"--", "-l"}, false, "", {"--", "-l"}},
  };
  for (const auto& c : cases) {
    // The call rewrites its argument list, so each case works on a copy and keeps the original for
    // the failure text.
    std::vector<std::string> arguments = c.arguments;
    ListingRequest request;
    // No value returned means no usage error.
    EXPECT_FALSE(TakeListingOptions(arguments, request));
    EXPECT_EQ(request.wanted, c.wanted) << c.arguments.front();
    EXPECT_EQ(request.file, c.file) << c.arguments.front();
    EXPECT_EQ(arguments, c.rest) << c.arguments.front();
  }
}

TEST(ListingOptionTest, AnEmptyFileNameIsAUsageError) {
  std::vector<std::string> arguments = {"--listing=", "demo"};
  ListingRequest request;
  // A missing error would compare unequal to the text, so this also proves that one was returned.
  EXPECT_EQ(TakeListingOptions(arguments, request),
            "velmo: error: --listing= needs a file name (--listing=- for "
            "standard output)\n");
}

// The whole type is cut, also when it has two dots, while a dot in a directory such as "my.proj"
// is left alone. An empty type cuts nothing.
TEST(ListingOptionTest, ListingFileName) {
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

TEST(ListingOptionTest, ColourOnlyOnATerminalWithoutNoColor) {
  EXPECT_TRUE(ListingInColour(true, true, nullptr));
  // Set but empty, NO_COLOR does not refuse colour.
  EXPECT_TRUE(ListingInColour(true, true, ""));
  EXPECT_FALSE(ListingInColour(true, true, "1"));
  EXPECT_FALSE(ListingInColour(true, false, nullptr));
  EXPECT_FALSE(ListingInColour(false, true, nullptr));  // a file, never
}

}  // namespace
}  // namespace velmo
