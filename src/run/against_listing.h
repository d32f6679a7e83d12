// --against=LISTING: the longs that velmo counted in each block, line by
// line, against those that the compiler emitted, as its listing shows them;
// and each SKIPF and EXECF that uses a block's constant, against the
// addresses of the variant's first long. The listing is opened before the
// source is read and read beside it (a pipe after it), keeping only the
// lines of the blocks as they close; a listing that is none, or not of
// this source, stops the run with one line.
#ifndef VELMO_RUN_AGAINST_LISTING_H_
#define VELMO_RUN_AGAINST_LISTING_H_

#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "io/compiler_listing.h"
#include "io/selection_feed.h"
#include "run/session.h"
#include "state/counted_blocks.h"
#include "state/run_state.h"

namespace velmo {

// The listing read on a thread of its own while the source is read, so
// that the two take about as long as the longer of them. It keeps the
// lines that the blocks hand over through feed(). Where no thread can be
// started, or the listing is no file (a pipe), Finish reads it.
class ListingReadAhead {
 public:
  // `file` is read from the first line; `source` is the source's path.
  ListingReadAhead(InputFile& file, std::string source);
  // Stops the reading, if it still goes on, and waits for it.
  ~ListingReadAhead();
  ListingReadAhead(const ListingReadAhead&) = delete;
  ListingReadAhead& operator=(const ListingReadAhead&) = delete;

  SelectionFeed& feed() { return feed_; }
  // Once the source is read: every line decided, the listing as read; or
  // the failure that stopped its reading, thrown again.
  CompilerListing Finish();

 private:
  void Read() noexcept;

  InputFile& file_;
  const std::string source_;
  SelectionFeed feed_;
  CompilerListing listing_;
  std::exception_ptr failure_;
  std::thread thread_;
};

struct AgainstListing {
  std::string name;  // as --against gives it
  std::unique_ptr<InputFile> file;
  // Once StartReadingListing has begun it.
  std::unique_ptr<ListingReadAhead> reading;
};

// The listing, open; or the one line that says why not (`why`), and null.
std::unique_ptr<AgainstListing> OpenAgainstListing(FileSystem& fs,
                                                   const std::string& name,
                                                   std::string& why);

// Before the source is read, once its path is known: begins reading the
// listing, the blocks' lines to be handed over through
// against.reading->feed().
void StartReadingListing(AgainstListing& against, const std::string& source);

// After the source: finishes reading the listing, then writes every
// difference as an error on standard error and gives the run's status for
// them; kStopped, with its one line, for a listing that is none or not of
// this source as it stands (the blocks' lines tell: their comments, which
// no macro changes, and what no macro could make of their code).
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
