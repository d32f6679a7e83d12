// velmo: writes the skip-pattern constants of an annotated Spin2 source.
#include "base/failure.h"
#include "io/platform.h"
#include "io/signal_cleanup.h"
#include "io/standard_streams.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  // The console below is built from `closed.output`, so this call has to come before it.
  const velmo::ClosedStreams closed = velmo::OpenClosedStandardStreams();
  velmo::InstallSignalCleanup();
  auto fs = velmo::MakeSystemFileSystem();
  auto console = velmo::MakeSystemConsole(closed.output);
  try {
    return static_cast<int>(
        velmo::RunVelmo(velmo::CommandArguments(argc, argv), *fs, *console));
  } catch (const velmo::StandardOutputGone&) {
    // The status below counts only if this call returns. An exception of another type is not
    // caught here.
    velmo::EndAsBrokenPipe();
    return static_cast<int>(velmo::ExitStatus::kStopped);
  }
}
