// File names on file systems that tell case apart: a name that does not
// exist as written is matched without regard to ASCII case, one path part
// at a time, so that "DEMO.SPIN2" finds demo.spin2 and an existing demo.vlm
// is reused for "DEMO.VLM".
#ifndef VELMO_IO_FILE_NAMES_H_
#define VELMO_IO_FILE_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo {

bool IsPathSeparator(char c);

// Where the file name begins in a path: the length of its directory part,
// the last separator included; 0 when it has none.
std::size_t FileNameStart(std::string_view path);

// The name as given when something of that exact name exists; otherwise each
// part that does not exist as written is replaced by the first entry of its
// directory, in byte order, that equals it ignoring ASCII case. Parts with
// no such entry stay as written.
std::string ResolveName(const std::string& name);

}  // namespace velmo

#endif  // VELMO_IO_FILE_NAMES_H_
