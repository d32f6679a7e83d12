#include "run/against_listing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#ifndef _WIN32
#include <signal.h>
#endif

#include "base/failure.h"

namespace velmo {
namespace {

// Codes as compared: without blanks.
TEST(AgainstListingTest, MacrosCouldMake) {
  const struct {
    const char* source;
    const char* listed;
    bool could;
  } cases[] = {
      {"addptra,#1", "addptra,#1", true},
      {"addptra,BIG", "addptra,##4", true},
      {"movx,#$FF", "movx,#$3", true},  // a macro FF
      {"movx,#1E", "movx,#1", true},    // a macro of nothing
      {"BIG", "", true},
      {"addptra,##1000", "addptra,#1", false},
      {"addptra,#1", "addptra,##1000", false},
      {"addptra,#2", "addptra,#1", false},
      {"rdlongx,ptra[1]", "rdlongx,ptra[2]", false},
      {"wrlongx,##$400", "wrlongx,#$400", false},
      {"#1", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MacrosCouldMake(c.source, c.listed), c.could)
        << c.source << " / " << c.listed;
  }
}

// A listing of one source line after another, read a row at a time; a
// read may fail, and each read tells whether the cleaned-up signals are
// held on the thread that reads.
class RowsFile : public InputFile {
 public:
  RowsFile(int lines, bool fails) : lines_(lines), fails_(fails) {}
  std::int64_t Size() override { return 32 * std::int64_t{lines_ + 1}; }
  std::size_t Read(char* buffer, std::size_t size) override {
#ifndef _WIN32
    sigset_t held;
    pthread_sigmask(SIG_BLOCK, nullptr, &held);
    if (sigismember(&held, SIGTERM) != 1 || sigismember(&held, SIGINT) != 1) {
      signals_let_through = true;
    }
#endif
    if (row_ > lines_) return 0;
    if (fails_ && row_ == lines_ / 2) {
      throw RunFailure(kAccessError, "x.lst",
                       "cannot read x.lst: Input/output error");
    }
    char row[64];
    if (row_ == 0) {
      std::snprintf(row, sizeof row, "00000                 | #line 1 \"%s\"\n",
                    "x.spin2");
    } else {
      // Line N is the long at 4 * (N - 1).
      std::snprintf(row, sizeof row, "%05x 000 00 00 00 00 |     nop ' a\n",
                    4 * (row_ - 1));
    }
    ++row_;
    const std::size_t n = std::min(size, std::strlen(row));
    std::memcpy(buffer, row, n);
    return n;
  }
  std::atomic<bool> signals_let_through{false};

 private:
  int lines_;
  bool fails_;
  int row_ = 0;
};

// The listing read beside the source keeps the lines that the blocks hand
// over as they close.
TEST(ListingReadAheadTest, KeepsTheLinesHandedOver) {
  RowsFile file(2000, false);
  ListingReadAhead reading(file, "x.spin2");
  reading.feed().Keep(10, 12);
  reading.feed().Keep(1500, 1500);
  const CompilerListing listing = reading.Finish();
  ASSERT_EQ(listing.source_file, 0);
  EXPECT_EQ(listing.Line(0, 9), nullptr);
  ASSERT_NE(listing.Line(0, 12), nullptr);
  EXPECT_EQ(listing.Line(0, 12)->address, 4 * 11);
  ASSERT_NE(listing.Line(0, 1500), nullptr);
  EXPECT_EQ(listing.Line(0, 1500)->address, 4 * 1499);
  EXPECT_FALSE(file.signals_let_through);
}

// A failure to read the listing comes out of Finish, on the thread that
// asks for the listing.
TEST(ListingReadAheadTest, AFailureComesOutOfFinish) {
  RowsFile file(2000, true);
  ListingReadAhead reading(file, "x.spin2");
  try {
    reading.Finish();
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.cause(), "cannot read x.lst: Input/output error");
  }
}

// A run that stops while the listing is still read (its source failed)
// does not wait for lines that no block will hand over.
TEST(ListingReadAheadTest, StopsWhenTheRunDoes) {
  RowsFile file(200000, false);
  { ListingReadAhead reading(file, "x.spin2"); }
  SUCCEED();
}

// A pipe whose writer has yet to write: each read waits until Let.
class SilentPipe : public InputFile {
 public:
  std::size_t Read(char*, std::size_t) override {
    std::unique_lock<std::mutex> lock(mutex_);
    let_.wait(lock, [&] { return open_; });
    return 0;
  }
  void Let() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    let_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable let_;
  bool open_ = false;
};

// A run that stops does not wait for a listing that comes through a pipe.
TEST(ListingReadAheadTest, StopsWithoutWaitingForAPipe) {
  SilentPipe pipe;
  std::promise<void> stopped;
  std::thread run([&] {
    { ListingReadAhead reading(pipe, "x.spin2"); }
    stopped.set_value();
  });
  const bool in_time = stopped.get_future().wait_for(std::chrono::seconds(5)) ==
                       std::future_status::ready;
  pipe.Let();
  run.join();
  EXPECT_TRUE(in_time);
}

}  // namespace
}  // namespace velmo
