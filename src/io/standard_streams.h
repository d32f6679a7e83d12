// The three standard streams as the run expects them. A stream that the
// caller closed (`velmo demo >&-`) leaves its descriptor free, and the next
// file opened would take it: the output file would then receive what is
// meant for the console.
#ifndef VELMO_IO_STANDARD_STREAMS_H_
#define VELMO_IO_STANDARD_STREAMS_H_

namespace velmo {

// Which of the standard streams the caller closed.
struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens the null device on each of descriptors 0 to 2 that is closed, so
// that no file of the run can take one, and tells which were. Called
// first, by the entry. Windows gives no such descriptor to a file, and
// there this does nothing.
ClosedStreams OpenClosedStandardStreams();

}  // namespace velmo

#endif  // VELMO_IO_STANDARD_STREAMS_H_
