// The listing as the command line asks for it: "-l" or "--listing" beside
// the output, "--listing=FILE" under FILE as given, "--listing=-" on
// standard output. Its file name, and whether its marks are coloured.
#ifndef VELMO_RUN_LISTING_OPTION_H_
#define VELMO_RUN_LISTING_OPTION_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/platform.h"

namespace velmo {

struct ListingRequest {
  bool wanted = false;
  // Empty: beside the output; "-": standard output.
  std::string file;
  bool to_standard_output() const { return wanted && file == "-"; }
};

// Takes the listing options out of `arguments`, before a "--" only, and
// says what they asked for; the last one counts. The text of a usage error
// when one is malformed.
std::optional<std::string> TakeListingOptions(
    std::vector<std::string>& arguments, ListingRequest& request);

// The listing's name beside the output: the output's name with ".lst" in
// place of `output_type`, in the case of the output's file name (DEMO.VLM
// gives DEMO.LST, foo.VLM foo.lst).
std::string ListingFileName(const std::string& output_name,
                            const std::string& output_type);

// Colour only on standard output at a terminal, and not with NO_COLOR set
// to anything but the empty text (`no_color` is its value, null if unset).
bool ListingInColour(bool to_standard_output, bool terminal,
                     const char* no_color);

// Standard output as a listing file: written as it comes, nothing to put
// in place at the end.
std::unique_ptr<OutputFile> StandardOutputFile(Console& console);

}  // namespace velmo

#endif  // VELMO_RUN_LISTING_OPTION_H_
