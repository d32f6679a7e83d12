#include "io/standard_streams.h"

#include <cerrno>

#include "io/system_calls.h"

namespace velmo {

void OpenClosedStandardStreams() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken, which is this one: the ones
    // below it are open by now.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != fd && opened >= 0) ::close(opened);
  }
#endif
}

}  // namespace velmo
