// --against=LISTING: the longs that velmo counted in each block, line by
// line, against those that the compiler emitted, as its listing shows them;
// and each SKIPF and EXECF that uses a block's constant, against the
// addresses of the variant's first long. The listing is read before the
// source; a listing that is none, or not of this source, stops the run with
// one line.
#ifndef VELMO_RUN_AGAINST_LISTING_H_
#define VELMO_RUN_AGAINST_LISTING_H_

#include <memory>
#include <string>

#include "io/compiler_listing.h"
#include "run/session.h"
#include "state/run_state.h"

namespace velmo {

struct AgainstListing {
  std::string name;  // as --against gives it
  CompilerListing listing;
  std::size_t file = 0;  // the source among the listing's files
};

// The listing, read, with the source found in it; or the one line that
// says why not (`why`), and null.
std::unique_ptr<AgainstListing> ReadAgainstListing(FileSystem& fs,
                                                   const std::string& name,
                                                   const std::string& source,
                                                   std::string& why);

// After the source: every difference as an error on standard error, and
// the run's status for them (kStopped, with its one line, when the block
// lines' comments show that the listing is not of this source as it is).
ExitStatus CompareWithListing(RunState& state, const AgainstListing& against);

// An output that keeps nothing: --against alone writes no file.
std::unique_ptr<OutputFile> MakeDiscardingOutputFile();

}  // namespace velmo

#endif  // VELMO_RUN_AGAINST_LISTING_H_
