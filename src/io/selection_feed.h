// The source's lines that a listing reader keeps, handed over while the
// source is still being read: each block's lines once the block is closed.
// The reader, on a thread of its own, asks for the lines as far as the row
// it has come to, and waits where the source is not read that far yet.
#ifndef VELMO_IO_SELECTION_FEED_H_
#define VELMO_IO_SELECTION_FEED_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace velmo {

using LineRange = std::pair<std::int64_t, std::int64_t>;  // first to last

class SelectionFeed {
 public:
  // The blocks' side. Keep: the lines `first` to `last` are kept, and every
  // line to `last` is decided; ranges come in order, each after the
  // last (what reaches back is already kept). Each is handed over as it is
  // kept: a lock costs little beside a block. Close: every line is decided.
  void Keep(std::int64_t first, std::int64_t last);
  void Close();
  // The reader may stop: its listing is no longer wanted.
  void Cancel();

  // The reader's side. Waits until the lines up to `line` are decided (or
  // the feed is closed), appends the ranges handed over since the last
  // call to `ranges`, and gives the last line decided.
  std::int64_t AwaitDecided(std::int64_t line, std::vector<LineRange>& ranges);
  bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::condition_variable handed_over_;
  // Under mutex_: the ranges not yet taken, the last line decided, and
  // whether every line is.
  std::vector<LineRange> given_;
  std::int64_t decided_ = 0;
  bool closed_ = false;
  std::atomic<bool> cancelled_{false};
};

}  // namespace velmo

#endif  // VELMO_IO_SELECTION_FEED_H_
