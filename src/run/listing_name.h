// The listing's file name beside the output.
#ifndef VELMO_RUN_LISTING_NAME_H_
#define VELMO_RUN_LISTING_NAME_H_

#include <string>

namespace velmo {

// The listing's name beside the output: the output's name with ".VLL" in
// place of `output_type`, in the case of the output's file name (DEMO.VLM
// gives DEMO.VLL, foo.VLM foo.vll). No compiler writes that type: a
// compiler's own listing (DEMO.lst) is another file also where the file
// system ignores case.
std::string ListingFileName(const std::string& output_name,
                            const std::string& output_type);

}  // namespace velmo

#endif  // VELMO_RUN_LISTING_NAME_H_
