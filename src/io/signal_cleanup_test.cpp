#include "io/signal_cleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "gtest/gtest.h"

namespace velmo {
namespace {

#ifndef _WIN32
// A signal that comes between a temporary file's creation and its
// registration waits, and then removes the file as it ends the process.
TEST(SignalCleanupDeathTest, SignalWhileHeldRemovesTheFileOnceRegistered) {
  const std::string path = testing::TempDir() + "velmo_held_signal_file";
  ::unlink(path.c_str());
  EXPECT_EXIT(
      {
        InstallSignalCleanup();
        {
          const SignalsHeld held;
          const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
          ::raise(SIGTERM);
          RegisterTemporaryFile(path, fd);
        }
        std::_Exit(0);  // not reached
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_NE(::access(path.c_str(), F_OK), 0) << path << " was left";
  ::unlink(path.c_str());
}
#endif

}  // namespace
}  // namespace velmo
