// A listing read from its file. One thread reads the file and cuts it into
// pieces of whole rows; the reader takes the pieces in turn on the thread
// that called, so that the two halves of the work overlap. A few pieces are
// in flight, each used again once read: the memory stays the same however
// long the listing.
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "io/compiler_listing.h"
#include "io/signal_cleanup.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmo {
namespace {

// The bytes read at a time, and the pieces in flight.
constexpr std::size_t kRead = 1 << 18;
constexpr std::size_t kPieces = 4;

// The bytes a mask of line ends covers.
constexpr std::size_t kLineEndBlock = 64;

// A bit for each "\n" among the kLineEndBlock bytes at `block`.
std::uint64_t LineEnds(const char* block) {
  std::uint64_t ends = 0;
#if defined(__SSE2__)
  for (std::size_t i = 0; i < kLineEndBlock; i += 16) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    ends |= std::uint64_t{static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))}
            << i;
  }
#else
  for (std::size_t i = 0; i < kLineEndBlock; ++i) {
    ends |= std::uint64_t{block[i] == '\n'} << i;
  }
#endif
  return ends;
}

// Rows of the listing, whole: views of `bytes`, each without its line end.
struct Piece {
  std::string bytes;
  std::vector<std::string_view> rows;
};

// Cuts the file into pieces at line ends.
class RowCutter {
 public:
  explicit RowCutter(InputFile& file) : file_(file) {}
  // The next rows into `piece`; false, with none, once the file is read.
  bool Fill(Piece& piece);

 private:
  // Reads on until a line end comes or the file ends; gives the last line
  // end, or null, and where the bytes read last begin.
  const char* ReadToLineEnd(std::string& bytes, std::size_t& size,
                            std::size_t& last_read);
  void CutRows(Piece& piece, std::size_t from, const char* end);

  InputFile& file_;
  std::string carry_;  // a row begun at the end of the last piece
  bool ended_ = false;
};

const char* RowCutter::ReadToLineEnd(std::string& bytes, std::size_t& size,
                                     std::size_t& last_read) {
  for (;;) {
    // Room for the masks of line ends to reach past the bytes read; a
    // piece keeps its room from one use to the next.
    if (bytes.size() < size + kRead + kLineEndBlock) {
      bytes.resize(size + kRead + kLineEndBlock);
    }
    const std::size_t got = file_.Read(bytes.data() + size, kRead);
    if (got == 0) {
      ended_ = true;
      return nullptr;
    }
    last_read = size;
    size += got;
    // A row ends mostly within the last few bytes: looked for backwards.
    for (const char* at = bytes.data() + size;
         at != bytes.data() + last_read;) {
      if (*--at == '\n') return at;
    }
  }
}

void RowCutter::CutRows(Piece& piece, std::size_t from, const char* end) {
  const char* row = piece.bytes.data();
  for (const char* block = row + from; block < end; block += kLineEndBlock) {
    const std::size_t left = static_cast<std::size_t>(end - block);
    std::uint64_t ends = LineEnds(block);
    if (left < kLineEndBlock) ends &= (std::uint64_t{1} << left) - 1;
    for (; ends != 0; ends &= ends - 1) {
      const char* row_end = block + std::countr_zero(ends);
      piece.rows.emplace_back(row, static_cast<std::size_t>(row_end - row));
      row = row_end + 1;
    }
  }
}

bool RowCutter::Fill(Piece& piece) {
  piece.rows.clear();
  if (ended_) return false;
  std::string& bytes = piece.bytes;
  if (bytes.size() < carry_.size()) bytes.resize(carry_.size());
  carry_.copy(bytes.data(), carry_.size());
  std::size_t size = carry_.size();
  std::size_t last_read = size;  // the bytes before hold no line end
  const char* const last_end = ReadToLineEnd(bytes, size, last_read);
  const char* const data = bytes.data();
  const char* rest = data;  // after the last whole row
  if (last_end != nullptr) {
    CutRows(piece, last_read, last_end + 1);
    rest = last_end + 1;
  }
  const std::size_t rest_size = static_cast<std::size_t>(data + size - rest);
  if (ended_) {
    // A last row without its line end.
    if (rest_size > 0) piece.rows.emplace_back(rest, rest_size);
    carry_.clear();
  } else {
    carry_.assign(rest, rest_size);
  }
  return !piece.rows.empty() || !ended_;
}

// The pieces between the cutter and the reader: those cut, in order, and
// those free to be filled again.
class PieceQueue {
 public:
  PieceQueue() {
    for (std::size_t i = 0; i < kPieces; ++i) {
      free_.push_back(std::make_unique<Piece>());
    }
  }

  // The cutter's thread: fills pieces until the file ends, the reader
  // stops, or reading fails.
  void Cut(RowCutter& cutter) noexcept {
    try {
      for (;;) {
        std::unique_ptr<Piece> piece = TakeFree();
        if (piece == nullptr) return;
        if (!cutter.Fill(*piece)) break;
        Put(std::move(piece));
      }
      End(nullptr);
    } catch (...) {
      End(std::current_exception());
    }
  }

  // The next piece cut; null after the last.
  std::unique_ptr<Piece> TakeCut() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !cut_.empty() || ended_; });
    if (cut_.empty()) return nullptr;
    std::unique_ptr<Piece> piece = std::move(cut_.front());
    cut_.erase(cut_.begin());
    return piece;
  }

  void GiveBack(std::unique_ptr<Piece> piece) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      free_.push_back(std::move(piece));
    }
    changed_.notify_all();
  }

  // The reader takes no more: the cutter stops at its next piece.
  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }

  // What stopped the cutter, once every piece is taken; null for the end of
  // the file.
  std::exception_ptr failure() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

 private:
  std::unique_ptr<Piece> TakeFree() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !free_.empty() || stopped_; });
    if (stopped_) return nullptr;
    std::unique_ptr<Piece> piece = std::move(free_.back());
    free_.pop_back();
    return piece;
  }

  void Put(std::unique_ptr<Piece> piece) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      cut_.push_back(std::move(piece));
    }
    changed_.notify_all();
  }

  void End(std::exception_ptr failure) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
      failure_ = std::move(failure);
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Piece>> cut_;
  std::vector<std::unique_ptr<Piece>> free_;
  bool ended_ = false;
  bool stopped_ = false;
  std::exception_ptr failure_;
};

bool Cancelled(const SelectionFeed* more) {
  return more != nullptr && more->cancelled();
}

}  // namespace

CompilerListing ReadCompilerListingInTurn(InputFile& file,
                                          ListingSelection selection,
                                          SelectionFeed* more) {
  CompilerListingReader reader(std::move(selection), more);
  RowCutter cutter(file);
  Piece piece;
  while (!Cancelled(more) && cutter.Fill(piece)) {
    for (const std::string_view row : piece.rows) reader.ReadRow(row);
  }
  return reader.Finish();
}

CompilerListing ReadCompilerListing(InputFile& file, ListingSelection selection,
                                    SelectionFeed* more) {
  RowCutter cutter(file);
  PieceQueue queue;
  std::thread cutting;
  {
    // The cutter keeps the signals held, for the main thread to take.
    const SignalsHeld held;
    try {
      cutting = std::thread(&PieceQueue::Cut, &queue, std::ref(cutter));
    } catch (const std::system_error&) {
      // No thread: the listing is read in turn.
    }
  }
  if (!cutting.joinable()) {
    return ReadCompilerListingInTurn(file, std::move(selection), more);
  }
  // However the reading ends, the cutter stops before its pieces go.
  struct StopCutter {
    PieceQueue& queue;
    std::thread& cutting;
    ~StopCutter() {
      queue.Stop();
      cutting.join();
    }
  } stop_cutter{queue, cutting};
  CompilerListingReader reader(std::move(selection), more);
  while (std::unique_ptr<Piece> piece = queue.TakeCut()) {
    if (Cancelled(more)) break;
    for (const std::string_view row : piece->rows) reader.ReadRow(row);
    queue.GiveBack(std::move(piece));
  }
  if (!Cancelled(more)) {
    if (const std::exception_ptr failure = queue.failure()) {
      std::rethrow_exception(failure);
    }
  }
  return reader.Finish();
}

}  // namespace velmo
