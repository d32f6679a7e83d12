#include "io/selection_feed.h"

#include <algorithm>
#include <limits>

namespace velmo {

void SelectionFeed::Keep(std::int64_t first, std::int64_t last) {
  first = std::max(first, held_decided_ + 1);
  if (first > last) return;
  held_.emplace_back(first, last);
  held_decided_ = last;
  HandOver(false);
}

void SelectionFeed::Close() { HandOver(true); }

void SelectionFeed::Cancel() {
  cancelled_.store(true, std::memory_order_relaxed);
  HandOver(true);
}

void SelectionFeed::HandOver(bool closing) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    given_.insert(given_.end(), held_.begin(), held_.end());
    decided_ = held_decided_;
    closed_ = closed_ || closing;
  }
  held_.clear();
  handed_over_.notify_one();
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
