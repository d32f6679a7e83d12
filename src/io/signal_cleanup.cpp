#include "io/signal_cleanup.h"

#include <atomic>
#include <cstring>

#include "base/check.h"

namespace velmo {
namespace {

// Written by the run, read by the signal handler, which may only load
// lock-free atomics: the name is complete before the flag publishes it.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
char temporary_files[kTemporarySlots][4096];
std::atomic<int> temporary_fds[kTemporarySlots] = {-1, -1};
std::atomic<bool> has_temporary_file[kTemporarySlots] = {false, false};

}  // namespace

int RegisterTemporaryFile(const std::string& path, int fd) noexcept {
  // A path this long cannot be one.
  if (path.size() >= sizeof temporary_files[0]) return kNoTemporarySlot;
  int slot = 0;
  while (slot < kTemporarySlots &&
         has_temporary_file[slot].load(std::memory_order_relaxed)) {
    ++slot;
  }
  // A run writes no more files at once than there are slots: one more
  // would lose its cleanup in silence.
  VELMO_CHECK(slot < kTemporarySlots);
  std::memcpy(temporary_files[slot], path.c_str(), path.size() + 1);
  temporary_fds[slot].store(fd, std::memory_order_relaxed);
  has_temporary_file[slot].store(true, std::memory_order_release);
  return slot;
}

void ForgetTemporaryFile(int slot) noexcept {
  if (slot < 0 || slot >= kTemporarySlots) return;
  has_temporary_file[slot].store(false, std::memory_order_release);
}

const char* TemporaryFileToRemove(int slot, int& fd) noexcept {
  if (!has_temporary_file[slot].load(std::memory_order_acquire)) {
    return nullptr;
  }
  fd = temporary_fds[slot].load(std::memory_order_relaxed);
  return temporary_files[slot];
}

}  // namespace velmo
