#include "io/selection_feed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <thread>

namespace velmo {
namespace {

constexpr std::int64_t kEveryLine = std::numeric_limits<std::int64_t>::max();

// The reader waits until the lines it comes to are decided: a range that
// ends before them does not wake it for good.
TEST(SelectionFeedTest, ReaderWaitsForTheLinesItComesTo) {
  SelectionFeed feed;
  std::vector<LineRange> ranges;
  std::atomic<std::int64_t> decided{-1};
  std::thread reader([&] { decided = feed.AwaitDecided(10, ranges); });
  feed.Keep(2, 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(decided, -1);
  feed.Keep(8, 12);
  reader.join();
  EXPECT_EQ(decided, 12);
  EXPECT_EQ(ranges, (std::vector<LineRange>{{2, 4}, {8, 12}}));
}

// Ranges are handed over as they are kept, each only once; what reaches
// back over a range given is left out.
TEST(SelectionFeedTest, CloseHandsOverEveryRangeOnce) {
  SelectionFeed feed;
  for (std::int64_t i = 0; i < 100; ++i) feed.Keep(10 * i + 1, 10 * i + 5);
  feed.Keep(995, 1000);  // lines 995 to 1000: only 996 on are new
  feed.Keep(3, 4);
  std::vector<LineRange> ranges;
  EXPECT_EQ(feed.AwaitDecided(1, ranges), 1000);
  EXPECT_EQ(ranges.size(), 101u);
  feed.Close();
  EXPECT_EQ(feed.AwaitDecided(kEveryLine, ranges), kEveryLine);
  ASSERT_EQ(ranges.size(), 101u);
  EXPECT_EQ(ranges[99], (LineRange{991, 995}));
  EXPECT_EQ(ranges[100], (LineRange{996, 1000}));
  std::vector<LineRange> again;
  feed.AwaitDecided(kEveryLine, again);
  EXPECT_TRUE(again.empty());
}

// Lines kept before the reader asks for them are there for it, whenever it
// comes to wait.
TEST(SelectionFeedTest, LinesKeptBeforeTheReaderAsksAreThere) {
  SelectionFeed feed;
  feed.Keep(8, 12);
  std::vector<LineRange> ranges;
  auto asked = std::async(std::launch::async,
                          [&] { return feed.AwaitDecided(10, ranges); });
  const bool in_time =
      asked.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  feed.Close();
  EXPECT_TRUE(in_time);
  EXPECT_EQ(asked.get(), in_time ? 12 : kEveryLine);
  EXPECT_EQ(ranges, (std::vector<LineRange>{{8, 12}}));
}

// Cancel wakes a reader that waits, and tells it to stop.
TEST(SelectionFeedTest, CancelWakesTheReader) {
  SelectionFeed feed;
  std::vector<LineRange> ranges;
  std::thread reader(
      [&] { EXPECT_EQ(feed.AwaitDecided(5, ranges), kEveryLine); });
  EXPECT_FALSE(feed.cancelled());
  feed.Cancel();
  reader.join();
  EXPECT_TRUE(feed.cancelled());
}

}  // namespace
}  // namespace velmo
