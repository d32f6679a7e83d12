// The listing's file name beside the output, and whether its marks are
// coloured.
#ifndef VELMO_RUN_LISTING_OPTION_H_
#define VELMO_RUN_LISTING_OPTION_H_

#include <string>

namespace velmo {

// The listing's name beside the output: the output's name with ".lst" in
// place of `output_type`, in the case of the output's file name (DEMO.VLM
// gives DEMO.LST, foo.VLM foo.lst).
std::string ListingFileName(const std::string& output_name,
                            const std::string& output_type);

// Colour only on standard output at a terminal, and not with NO_COLOR set
// to anything but the empty text (`no_color` is its value, null if unset).
bool ListingInColour(bool to_standard_output, bool terminal,
                     const char* no_color);

}  // namespace velmo

#endif  // VELMO_RUN_LISTING_OPTION_H_
