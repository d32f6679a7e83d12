#include "io/signal_cleanup.h"

#include <atomic>
#include <cstring>

namespace velmo {
namespace {

// Written by the run, read by the signal handler, which may only load
// lock-free atomics: the name is complete before the flag publishes it.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
char temporary_file[4096];
std::atomic<int> temporary_fd{-1};
std::atomic<bool> has_temporary_file{false};

}  // namespace

void RegisterTemporaryFile(const std::string& path, int fd) noexcept {
  has_temporary_file.store(false, std::memory_order_release);
  if (path.size() >= sizeof temporary_file) return;  // cannot be one: too long
  std::memcpy(temporary_file, path.c_str(), path.size() + 1);
  temporary_fd.store(fd, std::memory_order_relaxed);
  has_temporary_file.store(true, std::memory_order_release);
}

void ForgetTemporaryFile() noexcept {
  has_temporary_file.store(false, std::memory_order_release);
}

const char* TemporaryFileToRemove(int& fd) noexcept {
  if (!has_temporary_file.load(std::memory_order_acquire)) return nullptr;
  fd = temporary_fd.load(std::memory_order_relaxed);
  return temporary_file;
}

}  // namespace velmo
