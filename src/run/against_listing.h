// --against=LISTING: the longs that velmo counted in each block, line by
// line, against those that the compiler emitted, as its listing shows them;
// and each SKIPF and EXECF that uses a block's constant, against the
// addresses of the variant's first long. The listing is opened before the
// source is read and read after it, keeping only the lines of the blocks; a
// listing that is none, or not of this source, stops the run with one line.
#ifndef VELMO_RUN_AGAINST_LISTING_H_
#define VELMO_RUN_AGAINST_LISTING_H_

#include <memory>
#include <string>

#include "io/compiler_listing.h"
#include "run/session.h"
#include "state/counted_blocks.h"
#include "state/run_state.h"

namespace velmo {

struct AgainstListing {
  std::string name;  // as --against gives it
  std::unique_ptr<InputFile> file;
};

// The listing, open; or the one line that says why not (`why`), and null.
std::unique_ptr<AgainstListing> OpenAgainstListing(FileSystem& fs,
                                                   const std::string& name,
                                                   std::string& why);

// After the source: reads the listing, then writes every difference as an
// error on standard error and gives the run's status for them; kStopped,
// with its one line, for a listing that is none or not of this source as
// it stands (the blocks' lines tell: their comments, which no macro
// changes, and what no macro could make of their code).
ExitStatus CompareWithListing(RunState& state, const CountedBlocks& counted,
                              AgainstListing& against);

// Whether the preprocessor could have made the listed code of the
// source's (both without blanks): a macro puts any text in place of a name,
// a run of letters, digits and "_" not all digits (a macro FF also makes
// "$FF" "$3"); the rest of the code stands in the listing as it is.
bool MacrosCouldMake(std::string_view source, std::string_view listed);

// An output that keeps nothing: --against alone writes no file.
std::unique_ptr<OutputFile> MakeDiscardingOutputFile();

}  // namespace velmo

#endif  // VELMO_RUN_AGAINST_LISTING_H_
