// Sources that some Windows editors save as UTF-16, with a byte-order mark
// (FF FE little-endian, FE FF big-endian). Read as bytes, every character
// would carry a NUL and every line end would count twice; such a source is
// read as the text it holds instead, in UTF-8, without its mark. Every
// other source is read as it stands, byte for byte.
#ifndef VELMO_IO_UTF16_SOURCE_H_
#define VELMO_IO_UTF16_SOURCE_H_

#include <memory>

#include "io/platform.h"

namespace velmo {

// Reads the first two bytes of `file` to tell; the file it returns reads
// from the start, decoded where the source is UTF-16. A UTF-16 source
// cannot tell its size in the decoded bytes, and says so.
std::unique_ptr<InputFile> ReadAsText(std::unique_ptr<InputFile> file);

}  // namespace velmo

#endif  // VELMO_IO_UTF16_SOURCE_H_
