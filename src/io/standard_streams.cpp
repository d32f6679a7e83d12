#include "io/standard_streams.h"

#include <cerrno>

#include "io/system_calls.h"

namespace velmo {

ClosedStreams OpenClosedStandardStreams() {
  ClosedStreams closed;
#ifndef _WIN32
  bool* const was_closed[] = {&closed.input, &closed.output, &closed.error};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *was_closed[fd] = true;
    // The lowest free descriptor is taken, which is this one: the ones
    // below it are open by now.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != fd && opened >= 0) ::close(opened);
  }
#endif
  return closed;
}

}  // namespace velmo
