/*
 * Hands line ranges from the thread that reads the source to the one that waits in AwaitDecided,
 * with mutex_ guarding the ranges and decided_.
 */
#include "io/selection_feed.h"

#include <algorithm>
#include <limits>

namespace velmo {

void SelectionFeed::Keep(std::int64_t first, std::int64_t last) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // With 10 decided, 8 to 12 becomes 11 to 12, and 5 to 9 adds nothing.
    first = std::max(first, decided_ + 1);
    if (first > last) return;
    given_.emplace_back(first, last);
    decided_ = last;
  }
  handed_over_.notify_one();
}

void SelectionFeed::Close() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  handed_over_.notify_one();
}

void SelectionFeed::Cancel() {
  // Set before Close, whose lock makes the flag visible to the reader it wakes.
  cancelled_.store(true, std::memory_order_relaxed);
  Close();
}

std::int64_t SelectionFeed::AwaitDecided(std::int64_t line,
                                         std::vector<LineRange>& ranges) {
  std::unique_lock<std::mutex> lock(mutex_);
  handed_over_.wait(lock, [&] { return closed_ || decided_ >= line; });
  ranges.insert(ranges.end(), given_.begin(), given_.end());
  given_.clear();
  return closed_ ? std::numeric_limits<std::int64_t>::max() : decided_;
}

}  // namespace velmo
