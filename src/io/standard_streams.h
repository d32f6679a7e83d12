// The three standard streams as the run expects them. A stream that the
// caller closed (`velmo demo >&-`) leaves its descriptor free, and the next
// file opened would take it: the output file would then receive what is
// meant for the console.
#ifndef VELMO_IO_STANDARD_STREAMS_H_
#define VELMO_IO_STANDARD_STREAMS_H_

namespace velmo {

// Opens the null device on each of descriptors 0 to 2 that is closed, so
// that no file of the run can take one. Called first, by the entry. Windows
// gives no such descriptor to a file, and there this does nothing.
void OpenClosedStandardStreams();

}  // namespace velmo

#endif  // VELMO_IO_STANDARD_STREAMS_H_
